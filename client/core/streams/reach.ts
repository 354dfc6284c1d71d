// Whether the page still reaches its server, as its live streams see it: a stream whose connection
// dropped and has not caught up again counts as cut off. Views read it to say so instead of showing
// old states as if they were current.

const cutOff = new Set<object>();
const listeners = new Set<() => void>();

function set(stream: object, lost: boolean): void {
  const before = cutOff.size > 0;
  if (lost) cutOff.add(stream);
  else cutOff.delete(stream);
  if (before !== cutOff.size > 0) for (const listener of [...listeners]) listener();
}

/** The stream's connection closed and it is trying again. */
export function streamCutOff(stream: object): void {
  set(stream, true);
}

/** The stream caught up again, or was stopped or refused: it no longer speaks for the server's reach. */
export function streamSettled(stream: object): void {
  set(stream, false);
}

/** True while at least one stream is cut off from the server. */
export function serverCutOff(): boolean {
  return cutOff.size > 0;
}

export function subscribeReach(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
