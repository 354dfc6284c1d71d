import { useState } from 'react';
import { api } from '../api/catalogue.ts';
import { useLook, type Look } from '../frame/look.ts';
import { notice } from '../ui/notice.ts';
import { HoldDemo } from './HoldDemo';
import { PageHead, Section } from './PageHead';
import { Switch } from './Switch';
import { useAccount } from './use-account.ts';
import { messageOf } from './use-load.ts';

const LOOKS: ReadonlyArray<{ value: Look; label: string }> = [
  { value: 'system', label: 'Follow the system' },
  { value: 'dusk', label: 'Dusk' },
  { value: 'frost', label: 'Frost' },
];

/** A small picture of the frame in that look; "system" is half of each. */
function LookPicture({ look }: { look: Look }) {
  return (
    <span className={`look-pic ${look}`} aria-hidden>
      <span className="look-pic-rail" />
      <span className="look-pic-main">
        <span className="look-pic-line w1" />
        <span className="look-pic-line w2" />
        <span className="look-pic-line w3" />
      </span>
    </span>
  );
}

export function AppearancePage() {
  const { me, refresh } = useAccount();
  const { choice, setLook } = useLook();
  const [saving, setSaving] = useState(false);
  const held = me ? me.hold_to_approve !== false : true;

  const setHold = (on: boolean) => {
    setSaving(true);
    api
      .changePreferences(on)
      .then(async () => {
        await refresh();
        notice({ title: on ? 'Approving takes a held press again' : 'A press approves now', detail: 'On every device you sign in to.' });
      })
      .catch((err: unknown) => notice({ tone: 'red', title: 'That was not changed', detail: messageOf(err, 'Something went wrong.') }))
      .finally(() => setSaving(false));
  };

  return (
    <div className="acct-page">
      <PageHead title="Appearance" />
      <Section title="Look" about="Kept in this browser.">
        <div className="looks" role="radiogroup" aria-label="Look">
          {LOOKS.map((l) => (
            <button
              key={l.value}
              type="button"
              role="radio"
              aria-checked={choice === l.value}
              className={`look-card${choice === l.value ? ' on' : ''}`}
              onClick={() => setLook(l.value)}
            >
              <LookPicture look={l.value} />
              <span className="look-label">{l.label}</span>
            </button>
          ))}
        </div>
      </Section>
      <Section
        title="Hold to approve"
        about="On, an agent’s ask is approved by holding the button. Off, a plain press approves."
        foot="Yours, on the server, on every device."
      >
        <div className="acct-line hold-row">
          <Switch label="Hold to approve" on={held} disabled={saving || !me} showState onChange={setHold} />
          <HoldDemo />
        </div>
      </Section>
    </div>
  );
}
