// Passkeys: registration, assertion, the confirm hook with its add-passkey dialog, the email-code
// field and the phone approval page.
export { registerPasskey, assertPasskey, webAuthnAvailable, type PasskeyProof } from './webauthn.ts';
export { usePasskeyConfirm, type PasskeyConfirm } from './use-passkey-confirm.tsx';
export { AddPasskeyDialog } from './AddPasskeyDialog.tsx';
export { EmailCodeField } from './EmailCodeField.tsx';
export { PhoneApprovePage } from './PhoneApprovePage.tsx';
export { passkeyErrorMessage, PasskeyError } from './errors.ts';
export type { Assertion, PasskeyAction, PasskeyOptions } from './ceremony.ts';
