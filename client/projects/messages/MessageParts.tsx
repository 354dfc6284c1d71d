// The parts of a drawn message: who wrote it and when, and its body with chips and task buttons.
import { clockTime } from '../../core/format/time.ts';
import { Markdown } from '../../core/ui/Markdown.tsx';
import type { TextMark } from '../../core/ui/text-marks.ts';
import type { MessageName } from './message.ts';

export function MessageHead({ who, at, edited }: { who: MessageName; at: string; edited: boolean }) {
  return (
    <div className="msg-head">
      <span className="msg-name">{who.name}</span>
      {who.pill && <span className="pill sm msg-pill">{who.pill}</span>}
      {who.note && <span className="msg-note">{who.note}</span>}
      <time className="msg-time" dateTime={at}>
        {at ? clockTime(at) : ''}
      </time>
      {edited && <span className="msg-edited">edited</span>}
    </div>
  );
}

interface BodyProps {
  body: string;
  projectId: string | null;
  /** Build with useMemo or messageMarks per message: a new list draws the body again. */
  marks: readonly TextMark[];
}

export function MessageBody({ body, projectId, marks }: BodyProps) {
  return <Markdown text={body} projectId={projectId} marks={marks} className="msg-body" />;
}
