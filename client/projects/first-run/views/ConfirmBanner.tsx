// The banner for an address that is not confirmed yet, with a way to send the link again.
import type { Me } from '../../../core/api/types.ts';
import { api } from '../../../core/api/catalogue.ts';
import { ResendButton } from '../../../core/account/ResendButton.tsx';

export function ConfirmBanner({ me }: { me: Me }) {
  if (!me.sends_email || me.email_confirmed) return null;
  return (
    <p className="fr-banner warn" role="status">
      <span>{`${me.user.email} is not confirmed yet. Invites to it wait for the link.`}</span>
      <ResendButton send={() => api.sendConfirmLink()} />
    </p>
  );
}
