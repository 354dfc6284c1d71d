import { webSocketAddress } from '../http/request';
import { prefs } from '../prefs/preferences';
import type { ResolvedStreamOptions, SocketConstructor, StreamOptions } from './connection';

let defaultSocket: SocketConstructor | undefined;

/** Replaces the WebSocket class used when a caller gives none (Node tests and benchmarks). */
export function setDefaultWebSocket(ctor: SocketConstructor | undefined): void {
  defaultSocket = ctor;
}

export function resolveStreamOptions(options: StreamOptions = {}): ResolvedStreamOptions {
  return {
    WebSocket: options.WebSocket ?? defaultSocket ?? globalThis.WebSocket,
    address: options.address ?? webSocketAddress,
    token: options.token ?? (() => prefs.token() ?? ''),
  };
}
