// Passkeys: registration, assertion, the confirm hook and the phone approval page.
// Placeholder exports so other parts of the app can import while this fills in.
import type { ReactNode } from "react";

export function webAuthnAvailable(): boolean {
  return typeof window !== "undefined" && typeof window.PublicKeyCredential === "function";
}

export async function registerPasskey(_name?: string): Promise<unknown> {
  throw new Error("not ready");
}

export function usePasskeyConfirm(): (action: string, detail?: Record<string, unknown>) => Promise<unknown> {
  return async () => undefined;
}

export function AddPasskeyDialog(_props: { onClose: (result?: unknown) => void }): ReactNode {
  return null;
}

export function EmailCodeField(_props: { value: string; onChange: (v: string) => void }): ReactNode {
  return null;
}

export function PhoneApprovePage(): ReactNode {
  return null;
}
