// The Context page's decisions: what the team settled, newest first, as every agent is told them.
import { useMemo, useState } from 'react';
import type { Project } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { memoryTime, youOr } from '../model/context-rules.ts';
import type { Decision } from '../model/read.ts';
import { useDecisions } from './use-record.ts';

export function decisionFacts(d: Decision, meId: string, now: Date): string {
  const who = youOr(d.made_by, meId);
  const facts = [d.source === 'session' ? `saved by ${who} from a session` : d.source === 'thread' ? `recorded by ${who} from Discuss` : `written by ${who}`];
  if (d.task) facts.push(`on ${d.task.key}`);
  facts.push(memoryTime(d.created_at, now));
  return facts.join(' · ');
}

export function DecisionsView({ project, onRecord }: { project: Project; onRecord: () => void }) {
  const decisions = useDecisions(project.id);
  const me = useFrame().me.user.id;
  const now = new Date(useNow());
  const [words, setWords] = useState('');
  const shown = useMemo(() => {
    const needle = words.trim().toLowerCase();
    return (decisions.data ?? []).filter((d) => !needle || d.text.toLowerCase().includes(needle));
  }, [decisions.data, words]);
  if (decisions.error && !decisions.data) return <FrameState title="Could not load this." detail={decisions.error} tone="fail" />;
  if (!decisions.data) return <FrameState title="Loading" />;
  return (
    <section className="rec-view" aria-label="Decisions">
      <div className="rec-head">
        <h2>
          Decisions <span className="rec-count">{decisions.data.length}</span>
        </h2>
        <button type="button" className="btn pri sm" onClick={onRecord}>
          Record one
        </button>
      </div>
      <div className="rec-tools">
        <span className="rec-quiet">every agent is told them, newest first</span>
        <input className="inp sm" type="search" placeholder="Search decisions" aria-label="Search decisions" value={words} onChange={(e) => setWords(e.target.value)} />
      </div>
      {shown.length === 0 ? (
        <p className="rec-empty">{words.trim() ? 'No decision matches.' : 'No decisions yet. When the team settles something, record it so agents stop reopening it.'}</p>
      ) : (
        <ul className="rec-list">
          {shown.map((d) => (
            <li key={d.id} className="rec-line">
              <div className="rec-line-body">
                <p className="rec-words">{d.text}</p>
                <div className="rec-facts">{decisionFacts(d, me, now)}</div>
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
