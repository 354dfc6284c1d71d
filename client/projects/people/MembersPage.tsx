// Workspace settings, People: who is in the workspace with which role, and the invites still open.
import { useState } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../core/api/catalogue.ts';
import { copyText } from '../../core/account/copy-text.ts';
import { ListStateRows, PageHead, Section } from '../../core/account/PageHead.tsx';
import { useNow } from '../../core/clock/use-now.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../core/frame/place-registry.ts';
import { signal } from '../../core/prefs/signals.ts';
import { ConfirmDialog } from '../../core/ui/ConfirmDialog.tsx';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { notice } from '../../core/ui/notice.ts';
import { inviteTo, sentText, TRY_AGAIN, withdrawTexts } from './invites-texts.ts';
import { workspaceRoleLabel } from './roles.ts';
import type { Invite } from './types.ts';
import { messageOf, peopleChanged, useInvites, useMembers } from './use-people.ts';
import { dayMonth } from './when.ts';
import { firstName } from './words.ts';
import '../../assets/styles/account.css';
import '../../assets/styles/people.css';

const failedToast = (e: unknown) => notice({ tone: 'red', title: messageOf(e, TRY_AGAIN) });

export function MembersPage({ workspace }: PlaceProps) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const admin = workspace.role === 'admin';
  const sendsEmail = frame.me.sends_email;
  const now = useNow();
  const members = useMembers(workspace.id, frame.members);
  const invites = useInvites(workspace.id, admin, frame.members);
  const [menu, setMenu] = useState<{ invite: Invite; anchor: HTMLElement } | null>(null);
  const [withdrawing, setWithdrawing] = useState<Invite | null>(null);
  const list = members.data ?? [];
  const open = invites.data ?? [];

  const entries = (invite: Invite): MenuEntry[] => [
    ...(sendsEmail
      ? [
          {
            label: 'Send the email again',
            run: () =>
              void api.sendInviteAgain(workspace.id, invite.id).then(() => {
                notice({ title: `Sent ${invite.email} the invite again` });
                peopleChanged();
              }, failedToast),
          },
        ]
      : []),
    {
      label: 'Copy its link',
      run: () =>
        void api.inviteLink(workspace.id, invite.id).then(async (answer) => {
          const url = String((answer as { url?: unknown }).url ?? '');
          if (!url || !(await copyText(url))) throw new Error(TRY_AGAIN);
          notice({ title: 'Link copied', detail: `It works once, for ${invite.email}.` });
        }).catch(failedToast),
    },
    { label: 'Withdraw the invite', danger: true, run: () => setWithdrawing(invite) },
  ];

  return (
    <div className="acct-page ppl-settings">
      <PageHead
        title="People"
        count={members.data ? list.length : null}
        error={members.error && !members.data ? members.error : null}
        actions={
          admin && (
            <button type="button" className="btn pri" onClick={() => signal('invite')}>
              Invite people
            </button>
          )
        }
      />
      <Section
        title={`People in ${workspace.name}`}
        foot={
          <>
            Members open every project that is open to the workspace. Guests see only the projects they are added to.
            {!admin && ' Only an admin adds people.'}
          </>
        }
      >
        <table className="acct-table" aria-label={`People in ${workspace.name}`}>
          <thead>
            <tr>
              <th>Person</th>
              <th>Email</th>
              <th>Role</th>
              <th>Joined</th>
            </tr>
          </thead>
          <tbody>
            <ListStateRows list={members} count={list.length} columns={4} reading="Reading the people" empty="Nobody yet" />
            {list.map((m) => (
              <tr key={m.user.id}>
                <td>
                  <span className="acct-name">{m.user.display_name}</span>
                  {m.user.id === meId && <span className="muted"> you</span>}
                </td>
                <td className="acct-when">{m.user.email ?? ''}</td>
                <td>
                  <span className={`pill ${m.role === 'admin' ? 'acc' : m.role === 'guest' ? 'off' : 'plain'}`}>{workspaceRoleLabel(m.role)}</span>
                </td>
                <td className="acct-when">{m.joined_at ? dayMonth(Date.parse(m.joined_at)) : ''}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </Section>
      {admin && open.length > 0 && (
        <Section
          title="Invites"
          about={`${open.length} waiting`}
          foot={`An invite works once and until it is withdrawn. Signing up with its address joins ${workspace.name} and the project named.`}
        >
          <table className="acct-table" aria-label="Invites">
            <thead>
              <tr>
                <th>Invited, not joined yet</th>
                <th>Invited by</th>
                <th>To</th>
                <th>Sent</th>
                <th aria-label="Actions" />
              </tr>
            </thead>
            <tbody>
              {open.map((invite) => (
                <tr key={invite.id}>
                  <td className="acct-name">{invite.email}</td>
                  <td>{firstName(invite.invited_by.display_name)}</td>
                  <td>{inviteTo(invite, workspace.name)}</td>
                  <td className="acct-when">{sentText(invite, now)}</td>
                  <td className="acct-row-end">
                    <button type="button" className="icon-btn" aria-label={`More for the invite of ${invite.email}`} onClick={(e) => setMenu({ invite, anchor: e.currentTarget })}>
                      <MoreHorizontal size={16} aria-hidden />
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </Section>
      )}
      {menu && <Menu anchor={menu.anchor} label={`The invite of ${menu.invite.email}`} entries={entries(menu.invite)} onClose={() => setMenu(null)} />}
      {withdrawing && <WithdrawDialog workspaceId={workspace.id} invite={withdrawing} onClose={() => setWithdrawing(null)} />}
    </div>
  );
}

function WithdrawDialog({ workspaceId, invite, onClose }: { workspaceId: string; invite: Invite; onClose: () => void }) {
  const t = withdrawTexts(invite);
  return (
    <ConfirmDialog
      title={t.title}
      confirm={t.confirm}
      guard
      run={() => api.withdrawInvite(workspaceId, invite.id)}
      failed={(e) => messageOf(e, TRY_AGAIN)}
      onDone={() => {
        notice({ title: t.done });
        peopleChanged();
      }}
      onClose={onClose}
    >
      <p>{t.body}</p>
      <p>{t.quiet}</p>
    </ConfirmDialog>
  );
}
