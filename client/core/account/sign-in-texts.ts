// The Profile page's words for how a person signs in.
import type { Me } from '../api/types.ts';
import { shortDate } from '../format/index.ts';
import { providerLinks } from './records.ts';

const PROVIDER_NAMES: Record<string, string> = { github: 'GitHub', google: 'Google' };

export function providerName(provider: string): string {
  return PROVIDER_NAMES[provider] ?? (provider ? provider[0].toUpperCase() + provider.slice(1) : provider);
}

export interface SignInChip {
  label: string;
  tip?: string;
  provider?: string;
  /** Offered by the server but not linked yet. */
  dashed?: boolean;
}

/** The "Signs in with" chips: linked providers, email or password, then providers not linked. */
export function signInChips(me: Me, offered: string[]): SignInChip[] {
  const linked = providerLinks(me);
  const chips: SignInChip[] = linked.map((p) => ({
    label: `${providerName(p.provider)} · ${p.email}`,
    tip: 'Linked ' + shortDate(p.linked_at),
    provider: p.provider,
  }));
  if (me.sends_email) chips.push({ label: 'Email link' });
  else if (me.has_password) chips.push({ label: 'Password' });
  for (const provider of offered) {
    if (linked.some((p) => p.provider === provider)) continue;
    const name = providerName(provider);
    chips.push({ label: `${name}, not linked`, tip: `Sign in with ${name} once to link it`, provider, dashed: true });
  }
  return chips;
}

/** "GitHub and Google", or nothing when no provider is linked. */
export function linkedProviderNames(me: Me): string {
  return providerLinks(me)
    .map((p) => providerName(p.provider))
    .join(' and ');
}

export function passwordSetDetail(me: Me): string {
  return `You can sign in with it or with ${linkedProviderNames(me) || 'Your provider'}.`;
}

export function deviceLabel(device: string | null | undefined): string {
  return device ? device : 'A browser that sent no name';
}

export function isDesktopDevice(device: string | null | undefined): boolean {
  return !!device && device.startsWith('Desktop app');
}
