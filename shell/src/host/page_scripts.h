// Scripts the host puts into pages at document start.
#pragma once

namespace dovrel::host {

// Name of the bridge's global object on `window`; the client's shell flag
// tests for it.
inline constexpr char kBridgeGlobal[] = "__DOVREL_HOST__";
inline constexpr char kBridgeChannel[] = "dovrelHost";
inline constexpr char kDragChannel[] = "dovrelDrag";
// The host's channels exist only in this script world, which shares the
// page's DOM but not its globals, and which only the top frame gets: a frame
// of another origin has nothing to post to.
inline constexpr char kHostWorld[] = "dovrel-host";

// Page world, top frame of our own origin: defines window.__DOVREL_HOST__,
// which talks to the relay through DOM events.
extern const char kBridgeScript[];
// Host world, top frame of our own origin: relays calls to the host.
extern const char kBridgeRelayScript[];
// Host world, every page: the drag-region handler.
extern const char kDragRegionScript[];

}  // namespace dovrel::host
