// Sign in with a provider: the whole page goes to the server, which sends it back with a code.
import { useState } from 'react';
import { api } from '../api/catalogue.ts';
import { shellFlag } from '../../desktop/window-controls.ts';

const NAMES: Record<string, string> = { github: 'GitHub', google: 'Google' };

export function providerName(provider: string): string {
  return NAMES[provider] ?? provider.charAt(0).toUpperCase() + provider.slice(1);
}

interface OAuthButtonsProps {
  providers: string[];
  disabled: boolean;
  onStart: () => void;
}

export function OAuthButtons({ providers, disabled, onStart }: OAuthButtonsProps) {
  const [pending, setPending] = useState<string | null>(null);
  if (shellFlag || providers.length === 0) return null;
  return (
    <div className="si-providers">
      <div className="si-or" aria-hidden>
        <span>or</span>
      </div>
      {providers.map((provider) => (
        <button
          key={provider}
          type="button"
          className="btn wide si-provider"
          disabled={disabled || pending !== null}
          aria-busy={pending === provider}
          onClick={() => {
            setPending(provider);
            onStart();
            location.assign(api.oauthStart(provider, location.origin + location.pathname));
          }}
        >
          {pending === provider ? <span className="si-spin" aria-hidden /> : <ProviderMark provider={provider} />}
          Continue with {providerName(provider)}
        </button>
      ))}
    </div>
  );
}

function ProviderMark({ provider }: { provider: string }) {
  if (provider === 'github') {
    return (
      <svg width="15" height="15" viewBox="0 0 16 16" aria-hidden fill="currentColor">
        <path d="M8 0C3.58 0 0 3.58 0 8c0 3.54 2.29 6.53 5.47 7.59.4.07.55-.17.55-.38 0-.19-.01-.82-.01-1.49-2.01.37-2.53-.49-2.69-.94-.09-.23-.48-.94-.82-1.13-.28-.15-.68-.52-.01-.53.63-.01 1.08.58 1.23.82.72 1.21 1.87.87 2.33.66.07-.52.28-.87.51-1.07-1.78-.2-3.64-.89-3.64-3.95 0-.87.31-1.59.82-2.15-.08-.2-.36-1.02.08-2.12 0 0 .67-.21 2.2.82.64-.18 1.32-.27 2-.27.68 0 1.36.09 2 .27 1.53-1.04 2.2-.82 2.2-.82.44 1.1.16 1.92.08 2.12.51.56.82 1.27.82 2.15 0 3.07-1.87 3.75-3.65 3.95.29.25.54.73.54 1.48 0 1.07-.01 1.93-.01 2.2 0 .21.15.46.55.38A8.01 8.01 0 0016 8c0-4.42-3.58-8-8-8z" />
      </svg>
    );
  }
  if (provider === 'google') {
    return (
      <svg width="15" height="15" viewBox="0 0 48 48" aria-hidden>
        <path fill="#EA4335" d="M24 9.5c3.5 0 6.6 1.2 9.1 3.6l6.8-6.8C35.8 2.4 30.3 0 24 0 14.6 0 6.6 5.4 2.7 13.3l7.9 6.2C12.5 13.6 17.8 9.5 24 9.5z" />
        <path fill="#4285F4" d="M46.1 24.5c0-1.6-.1-3.1-.4-4.5H24v9h12.4c-.5 2.9-2.2 5.3-4.6 6.9l7.4 5.8c4.3-4 6.9-9.9 6.9-17.2z" />
        <path fill="#FBBC05" d="M10.6 28.5c-.5-1.4-.8-2.9-.8-4.5s.3-3.1.8-4.5l-7.9-6.2C1 16.6 0 20.2 0 24s1 7.4 2.7 10.7l7.9-6.2z" />
        <path fill="#34A853" d="M24 48c6.5 0 11.9-2.1 15.9-5.8l-7.4-5.8c-2.1 1.4-4.8 2.3-8.5 2.3-6.2 0-11.5-4.1-13.4-9.7l-7.9 6.2C6.6 42.6 14.6 48 24 48z" />
      </svg>
    );
  }
  return null;
}
