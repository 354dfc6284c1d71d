// The "?" dialog: every global key, with the platform's modifier.
import { Dialog } from '../ui/Dialog.tsx';
import { platform } from '../../desktop/window-controls.ts';
import { modKey } from './shortcut-keys.ts';

type Row = [label: string, keys: string[]];

export function shortcutGroups(mod: string): [string, Row[]][] {
  return [
    ['Anywhere', [
      ['Find or do anything', [mod, 'K']],
      ['Switch project', [mod, 'P']],
      ['Invite people', [mod, 'I']],
      ['Show or hide the sidebar', [mod, 'B']],
      ['Settings', [mod, ',']],
      ['Keyboard shortcuts', ['?']],
    ]],
    ['Go to', [
      ['Inbox', ['G', 'I']],
      ['Discuss', ['G', 'D']],
      ['Tasks', ['G', 'T']],
      ['History', ['G', 'H']],
    ]],
    ['Dore', [
      ['New task', ['C']],
      ['Board or list, in Tasks', ['B']],
      ['Rename a session', ['F2']],
      ['Reply to or edit the message under the pointer', ['R', 'E']],
      ['About a conversation', [mod, '.']],
    ]],
  ];
}

export function ShortcutsDialog({ onClose }: { onClose: () => void }) {
  const groups = shortcutGroups(modKey(platform === 'macos'));
  return (
    <Dialog title="Keyboard shortcuts" description="Keys work anywhere but in a text field." onClose={onClose} size="md">
      <div className="keys">
        {groups.map(([heading, rows]) => (
          <section key={heading} className="keys-group" aria-label={heading}>
            <h3>{heading}</h3>
            <dl>
              {rows.map(([label, keys]) => (
                <div key={label} className="keys-row">
                  <dt>{label}</dt>
                  <dd>
                    {keys.map((k, i) => (
                      <kbd key={i}>{k}</kbd>
                    ))}
                  </dd>
                </div>
              ))}
            </dl>
          </section>
        ))}
      </div>
    </Dialog>
  );
}
