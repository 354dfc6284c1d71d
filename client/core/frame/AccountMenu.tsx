// The account button's menu: who is signed in, the account pages, the look, shortcuts, sign out.
import { Menu, type MenuEntry } from '../ui/Menu.tsx';
import { useSession } from '../signin/index.ts';
import { shellFlag } from '../../desktop/window-controls.ts';
import { useFrame } from './frame-context.ts';
import { useLook, type Look } from './look.ts';
import { navigate } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';

const LOOKS: { choice: Look; label: string }[] = [
  { choice: 'system', label: 'System' },
  { choice: 'dusk', label: 'Dusk' },
  { choice: 'frost', label: 'Frost' },
];

export function AccountMenu({ anchor, onClose }: { anchor: HTMLElement; onClose: () => void }) {
  const frame = useFrame();
  const session = useSession();
  const look = useLook();
  const slug = frame.workspace.slug;
  const user = frame.me.user;
  const entries: MenuEntry[] = [
    { label: 'Profile', run: () => navigate(routes.settings(slug, 'profile')) },
    { label: 'Passkeys', run: () => navigate(routes.settings(slug, 'passkeys')) },
    { label: 'Notifications', run: () => navigate(routes.settings(slug, 'notifications')) },
    { kind: 'separator' },
    { kind: 'heading', label: 'Look' },
    ...LOOKS.map(({ choice, label }): MenuEntry => ({ label, checked: look.choice === choice, run: () => look.setLook(choice) })),
    { kind: 'separator' },
    { label: 'Keyboard shortcuts', note: '?', run: frame.openShortcuts },
    { kind: 'separator' },
    { label: 'Sign out', note: shellFlag ? 'desktop app' : 'web app', run: () => void session.signOut() },
  ];
  return (
    <Menu
      anchor={anchor}
      label="Account"
      side="above-right"
      entries={entries}
      onClose={onClose}
      header={
        <div className="menu-who">
          <div className="menu-who-name">{user.display_name}</div>
          {user.email && <div className="menu-who-mail">{user.email}</div>}
        </div>
      }
    />
  );
}
