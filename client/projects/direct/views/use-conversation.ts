// One open conversation: read on open and whenever the stream says it (or everything) changed; read
// positions kept in step with what is on screen unless the reader marked it unread.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { shouldRead } from '../model/feed.ts';
import { parseDetail, type ConversationDetailModel } from '../model/messages.ts';
import { refusal } from '../model/refusal.ts';

export const READ_FAILED = 'This conversation could not be read.';

export interface ConversationState {
  detail: ConversationDetailModel | null;
  error: string | null;
  /** Messages after this seq are new (the first read position seen); null when none. */
  newLine: number | null;
  heldUnread: boolean;
  reload(): Promise<void>;
  markUnread(): Promise<void>;
  /** The reader sent something: reading goes on by itself again. */
  sent(): void;
}

function useVisible(): boolean {
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || document.visibilityState !== 'hidden');
  useEffect(() => {
    const change = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', change);
    return () => document.removeEventListener('visibilitychange', change);
  }, []);
  return visible;
}

export function useConversation(conversationId: string | null, changes: number, reloadList: () => Promise<void>): ConversationState {
  const [detail, setDetail] = useState<ConversationDetailModel | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [newLine, setNewLine] = useState<number | null>(null);
  const [heldUnread, setHeldUnread] = useState(false);
  const generation = useRef(0);
  const firstSeen = useRef<string | null>(null);
  const visible = useVisible();

  const reload = useCallback(async () => {
    if (!conversationId) return;
    const mine = ++generation.current;
    try {
      const parsed = parseDetail(await api.conversation(conversationId));
      if (mine !== generation.current) return;
      if (!parsed) throw new Error('unreadable');
      if (firstSeen.current !== conversationId) {
        firstSeen.current = conversationId;
        setNewLine(parsed.read_seq < parsed.last_seq ? parsed.read_seq : null);
      }
      setDetail(parsed);
      setError(null);
    } catch (e) {
      if (mine === generation.current) setError(refusal(e, READ_FAILED));
    }
  }, [conversationId]);

  useEffect(() => {
    setDetail(null);
    setError(null);
    setNewLine(null);
    setHeldUnread(false);
    firstSeen.current = null;
  }, [conversationId]);

  useEffect(() => {
    void reload();
  }, [reload, changes]);

  const lastSeq = detail?.last_seq ?? 0;
  const readSeq = detail?.read_seq ?? 0;
  const detailId = detail?.id ?? null;
  useEffect(() => {
    if (!detailId || detailId !== conversationId || !shouldRead(lastSeq, readSeq, visible, heldUnread)) return;
    api.readDirect(detailId, lastSeq).then(
      () => void reloadList(),
      () => {},
    );
  }, [detailId, conversationId, lastSeq, readSeq, visible, heldUnread, reloadList]);

  const markUnread = useCallback(async () => {
    if (!conversationId) return;
    setHeldUnread(true);
    try {
      await api.unreadDirect(conversationId);
    } catch (e) {
      setHeldUnread(false);
      throw e;
    }
    setNewLine(null);
    await reloadList();
  }, [conversationId, reloadList]);

  const sent = useCallback(() => setHeldUnread(false), []);

  return { detail: detail && detail.id === conversationId ? detail : null, error, newLine, heldUnread, reload, markUnread, sent };
}
