// What the add-passkey dialog says when it opens on the way to an action.
import type { PasskeyAction } from './ceremony.ts';

export interface ActionCard {
  title: string;
  line: string;
  button: string;
}

const STAYS = 'The passkey stays in Settings, Passkeys.';

export function actionCard(action: PasskeyAction | null): ActionCard | null {
  if (!action) return null;
  switch (action.type) {
    case 'approve':
      return {
        title: 'Then the approval goes on',
        line: `Prod opens for that session only, and ends 1 hour after its last use. ${STAYS}`,
        button: 'Add a passkey and approve',
      };
    case 'lock':
      return {
        title: 'Then the lock changes',
        line: `The project's Prod lock is loosened as you chose. ${STAYS}`,
        button: 'Add a passkey and go on',
      };
    case 'unlock':
      return {
        title: 'Then the secret is unlocked',
        line: `${action.name} is taken out of the chosen secrets. ${STAYS}`,
        button: 'Add a passkey and go on',
      };
    default:
      return null;
  }
}

export function dialogTitle(action: PasskeyAction | null): string {
  return action ? 'Add a passkey first' : 'Add a passkey';
}

export function dialogDescription(action: PasskeyAction | null): string {
  return action
    ? 'You approve Prod secrets with a passkey: your fingerprint, face or device PIN. You have none yet.'
    : 'Your fingerprint, your face or your device PIN. It stays on this device.';
}

export function submitLabel(action: PasskeyAction | null): string {
  return actionCard(action)?.button ?? 'Add a passkey';
}
