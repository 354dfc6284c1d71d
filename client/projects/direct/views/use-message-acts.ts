// What can be done to one message of a conversation: react, make a task, delete, and the sections of
// its action menu.
import { useCallback, type RefObject } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { onTaskMade, openNewTask } from '../../../core/frame/new-task-event.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { notice } from '../../../core/ui/notice.ts';
import { reactionOn, type MessageAction } from '../../messages/index.ts';
import { conversationLink } from '../model/links.ts';
import type { DirectMessage } from '../model/messages.ts';
import { refusal } from '../model/refusal.ts';
import { taskFromMessage } from '../model/words.ts';
import type { BoxHandle } from './Box.tsx';
import { copy } from './copy.ts';
import type { ConversationState } from './use-conversation.ts';

interface Args {
  id: string | null;
  readerId: string;
  project: PlaceProps['project'];
  slug: string;
  state: ConversationState;
  box: RefObject<BoxHandle | null>;
  onEmoji: (at: { m: DirectMessage; anchor: HTMLElement }) => void;
  onThread: (m: DirectMessage) => void;
}

export function useMessageActs({ id, readerId, project, slug, state, box, onEmoji, onThread }: Args) {
  const react = useCallback(
    (m: DirectMessage, emojiChar: string) => {
      if (!id) return;
      api.reactDirect(id, m.id, emojiChar, reactionOn(m.reactions, emojiChar, readerId)).then(
        () => void state.reload(),
        (e: unknown) => notice({ tone: 'red', title: refusal(e, 'That reaction did not go through.') }),
      );
    },
    [id, readerId, state],
  );

  const makeTask = useCallback(
    (m: DirectMessage) => {
      if (!id || !project) return;
      const token = `dm:${id}:${m.id}:${Date.now()}`;
      const stop = onTaskMade(token, (taskId) => {
        stop();
        api.madeFrom(id, m.id, { kind: 'task', id: taskId }).then(
          () => void state.reload(),
          () => notice({ tone: 'red', title: 'The task was made, but this conversation could not show it.' }),
        );
      });
      const { title, description } = taskFromMessage(m.body);
      openNewTask({ projectId: project.id, title, description, madeFor: token });
    },
    [id, project, state],
  );

  const remove = useCallback(
    (m: DirectMessage) => {
      if (!id) return;
      api.deleteDirect(id, m.id).then(
        () => void state.reload(),
        (e: unknown) => notice({ tone: 'red', title: refusal(e, 'That message could not be deleted.') }),
      );
    },
    [id, state],
  );

  const messageActions = (m: DirectMessage, anchor: HTMLElement): MessageAction[][] => {
    const own = m.author?.id === readerId;
    const link = id && project ? `${location.origin}${conversationLink(slug, project.key, id, m.id)}` : '';
    const first: MessageAction[] = [
      { id: 'reply', label: 'Reply', keyHint: 'R', run: () => box.current?.reply(m) },
      { id: 'react', label: 'Add a reaction', run: () => onEmoji({ m, anchor }) },
    ];
    if (own) first.push({ id: 'edit', label: 'Edit', keyHint: 'E', run: () => box.current?.edit(m) });
    if (m.body) first.push({ id: 'copy', label: 'Copy text', run: () => void copy(m.body, 'Copied', "The message's text is on the clipboard") });
    first.push({ id: 'link', label: 'Copy link', run: () => void copy(link, 'Copied', 'A link to the message is on the clipboard') });
    const second: MessageAction[] = project
      ? [
          { id: 'task', label: 'Make a task', run: () => makeTask(m) },
          { id: 'thread', label: 'Start a thread from this', tip: `Starts it in ${project.name}, where everyone in the project can read it`, run: () => onThread(m) },
        ]
      : [];
    return [first, second, own ? [{ id: 'delete', label: 'Delete', danger: true, run: () => remove(m) }] : []];
  };

  return { react, makeTask, messageActions };
}
