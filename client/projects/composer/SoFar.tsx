// "The project so far": the draft's name (renamed in place) and its seven parts, each line with its source.
import { useState } from 'react';
import { partsFooter, SECTIONS, sourceWord, taskNote, type Draft, type DraftLine, type DraftTask } from './draft-rules.ts';

function Line({ line }: { line: DraftLine }) {
  return (
    <li>
      <span>{line.text}</span> <span className="cmp-source">{sourceWord(line.source)}</span>
    </li>
  );
}

function Task({ task }: { task: DraftTask }) {
  return (
    <li>
      <span>{task.title}</span> <span className={`cmp-source${task.needs.length === 0 ? ' ready' : ''}`}>{taskNote(task)}</span>
    </li>
  );
}

export function SoFar({ name, draft, fresh, onRename }: { name: string; draft: Draft; fresh: Set<string>; onRename: (name: string) => Promise<string | null> }) {
  const [editing, setEditing] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const save = () => {
    if (editing === null) return;
    const next = editing.trim();
    setEditing(null);
    if (!next || next === name) return;
    void onRename(next).then(setError);
  };
  return (
    <aside className="cmp-sofar" aria-label="The project so far">
      <h2 className="cmp-sofar-title">The project so far</h2>
      <div className="cmp-name">
        {editing === null ? (
          <button type="button" className="cmp-name-btn" title="Rename" onClick={() => setEditing(name)}>
            {name}
          </button>
        ) : (
          <input
            className="inp"
            aria-label="Name"
            autoFocus
            maxLength={80}
            value={editing}
            onChange={(e) => setEditing(e.target.value)}
            onBlur={save}
            onKeyDown={(e) => {
              if (e.key === 'Enter') save();
              if (e.key === 'Escape') {
                e.stopPropagation();
                setEditing(null);
              }
            }}
          />
        )}
        <p className="cmp-quiet">A name it suggests. Change it any time.</p>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </div>
      {SECTIONS.map(({ part, heading }) => {
        const value = draft[part];
        const empty = value === null || (Array.isArray(value) && value.length === 0);
        return (
          <section key={part} className={`cmp-part${fresh.has(part) ? ' fresh' : ''}`} data-part={part}>
            <h3>{heading}</h3>
            {empty ? (
              <p className="cmp-quiet">{part === 'tasks' ? 'They come after the first decisions' : 'Nothing yet'}</p>
            ) : part === 'tasks' ? (
              <ol>
                {draft.tasks.map((t, i) => (
                  <Task key={i} task={t} />
                ))}
              </ol>
            ) : (
              <ul>
                {(Array.isArray(value) ? (value as DraftLine[]) : [value as DraftLine]).map((l, i) => (
                  <Line key={i} line={l} />
                ))}
              </ul>
            )}
          </section>
        );
      })}
      <p className="cmp-sofar-foot">{partsFooter(draft)}</p>
    </aside>
  );
}
