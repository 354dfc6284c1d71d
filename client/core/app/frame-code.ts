// The signed-in frame's code. The sign-in screen never asks for it; a start with a stored token asks
// at once, so the code arrives while `me` is on its way.
export type FrameCode = typeof import('./signed-in.ts');

let pending: Promise<FrameCode> | null = null;

/** Fetches the frame's code once; after a failure the next call fetches again. */
export function loadFrameCode(): Promise<FrameCode> {
  pending ??= import('./signed-in.ts').catch((error: unknown) => {
    pending = null;
    throw error;
  });
  return pending;
}
