// One comment thread: its comments, the agent at work, the reply box, resolving and opening again.
import { Check, X } from 'lucide-react';
import { relativeTime } from '../../../core/format/time.ts';
import { codeSpans, replyHint, resolvedSummary, writerOf, type ReviewComment, type Thread } from '../model/review.ts';
import { checkLabel, checksBetween, type ReviewEvents } from '../model/session.ts';
import { CommentBox } from './CommentBox.tsx';

export interface ThreadActions {
  reply: (thread: Thread, body: string) => Promise<boolean>;
  resolve: (thread: Thread, resolved: boolean) => void;
}

function Body({ text }: { text: string }) {
  return (
    <p className="rv-body">
      {codeSpans(text).map((part, i) => (part.code ? <code key={i}>{part.text}</code> : <span key={i}>{part.text}</span>))}
    </p>
  );
}

export function ThreadView({ thread, agentName, mayAsk, drafts, busy, actions }: {
  thread: Thread;
  agentName: string;
  mayAsk: boolean;
  drafts: ReviewEvents['drafts'];
  busy: boolean;
  actions: ThreadActions;
}) {
  const all = [thread.root, ...thread.replies];
  if (thread.root.resolved_at !== null) {
    return (
      <div className="rv-thread resolved">
        <span className="rv-resolved">{resolvedSummary(thread)}</span>
        <button type="button" className="btn sm" onClick={() => actions.resolve(thread, false)} disabled={busy}>
          Open again
        </button>
      </div>
    );
  }
  const line = (c: ReviewComment, i: number) => {
    const lines = c.start_line < c.line ? ` · lines ${c.start_line}–${c.line}` : ` · line ${c.line}`;
    const checks = c.agent && i > 0 ? checksBetween(drafts, all[i - 1].created_at, c.created_at) : [];
    return (
      <li key={c.id} className={c.agent ? 'rv-c agent' : 'rv-c'}>
        <div className="rv-c-head">
          <strong>{writerOf(c, agentName)}</strong>
          <span className="muted">
            {c.agent ? 'agent · ' : ''}
            {c.created_at ? relativeTime(c.created_at) : ''}
            {i === 0 && !c.agent ? lines : ''}
          </span>
        </div>
        <Body text={c.body} />
        {checks.length > 0 && (
          <ul className="rv-checks">
            {checks.map((k, j) => (
              <li key={j} className={k.passed ? 'pass' : 'fail'}>
                {k.passed ? <Check size={11} aria-label="passed" /> : <X size={11} aria-label="failed" />}
                {checkLabel(k)}
              </li>
            ))}
          </ul>
        )}
      </li>
    );
  };
  return (
    <div className="rv-thread" aria-label={`Comments on line ${thread.root.line}`} role="group">
      <ul className="rv-comments">{all.map(line)}</ul>
      {thread.root.waiting && <div className="rv-working">{agentName} agent · working on it</div>}
      <CommentBox hint={replyHint(mayAsk)} label="Reply" autoFocus={false} busy={busy} onSend={(body) => actions.reply(thread, body)} />
      <div className="rv-thread-foot">
        <button type="button" className="btn sm" onClick={() => actions.resolve(thread, true)} disabled={busy}>
          Resolve
        </button>
      </div>
    </div>
  );
}
