// Test driver linked only into dovrel-work-probe: the real program plus a
// line protocol on standard input/output so tests and benchmarks can run
// script in the page (through the page's real bridge) and see when things
// happen.
//
//   in:  <id> <body of an async function>
//   out: RESULT <id> <json> | ERROR <id> <message>
//        READY x11=<0|1>         after the set-up step
//        MAPPED <epoch ms>       window mapped
//        LOADED <epoch ms>       page load finished
#pragma once

namespace dovrel::host { class Host; }
namespace dovrel::chrome { class WindowChrome; }

namespace dovrel::probe {

void install(host::Host &host, chrome::WindowChrome &chrome);

}  // namespace dovrel::probe
