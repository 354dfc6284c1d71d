// Turns new inbox items and unread direct messages of the shown workspace into computer notices.
// Drawn by the frame; it shows nothing itself.
import { useEffect, useRef } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { useFrame, useFrameInbox } from '../../../core/frame/frame-context.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { useConversations } from '../../../core/streams/use-conversations.ts';
import { conversationNotices, freshSeen, inboxNotices, pickNotices, type Notice, type SeenKeys } from './build.ts';
import { lookingAtApp, noticesAllowed, showNotices } from './notifier.ts';

export function NoticesHost() {
  const { workspace, projects } = useFrame();
  const inbox = useFrameInbox();
  const { conversations } = useConversations(workspace.id);
  const seen = useRef<{ workspaceId: string; keys: SeenKeys } | null>(null);
  if (seen.current?.workspaceId !== workspace.id) seen.current = { workspaceId: workspace.id, keys: freshSeen() };
  const keys = seen.current.keys;

  const place = useRef<(n: Notice) => void>(() => {});
  place.current = (n: Notice) => {
    if (n.place.to === 'inbox') return navigate(routes.inbox(workspace.slug));
    const last = prefs.lastProject();
    const project = projects.find((p) => p.key === last && p.status !== 'draft');
    navigate(project ? routes.person(workspace.slug, project.key, n.place.userId) : routes.workspace(workspace.slug));
  };
  const show = (notices: Notice[]) => {
    if (notices.length) showNotices(notices, (n) => place.current(n));
  };

  useEffect(() => {
    if (!inbox) return;
    show(pickNotices(keys, 'inbox', inboxNotices(inbox), prefs.computerNotices(), lookingAtApp(), noticesAllowed()));
    // Only a new answer is looked at; the keys live as long as the workspace is shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [inbox]);

  // The first conversation list after entering only records: it is read here, so a list the page
  // already held is not taken for new messages.
  useEffect(() => {
    let live = true;
    api.conversations(workspace.id).then(
      (answer) => {
        if (live) pickNotices(keys, 'direct', conversationNotices(answer.conversations, Date.now()), prefs.computerNotices(), true, false);
      },
      () => {
        if (live) keys.primed.add('direct');
      },
    );
    return () => {
      live = false;
    };
  }, [workspace.id, keys]);

  useEffect(() => {
    const notices = conversationNotices(conversations, Date.now());
    if (!keys.primed.has('direct')) {
      for (const n of notices) keys.seen.add(n.key);
      return;
    }
    show(pickNotices(keys, 'direct', notices, prefs.computerNotices(), lookingAtApp(), noticesAllowed()));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [conversations]);

  return null;
}
