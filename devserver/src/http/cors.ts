// The desktop program's page and pages served from this machine may call the server.
const LOCAL_ORIGIN = /^https?:\/\/(localhost|127\.0\.0\.1|\[::1\])(:\d{1,5})?$/;

export function isAllowedOrigin(origin: string): boolean {
  return origin === 'dovrel://app' || LOCAL_ORIGIN.test(origin);
}
