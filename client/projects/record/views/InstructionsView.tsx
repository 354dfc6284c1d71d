// The instructions: one Markdown page every agent and bot reads first, with its outline and editor.
import { useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { relativeTime } from '../../../core/format/index.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { instructionsDoc } from '../model/context-rules.ts';
import { failure, useInstructions } from './use-record.ts';

const MAX = 20_000;

export function InstructionsView({ project, editing, setEditing }: { project: Project; editing: boolean; setEditing: (on: boolean) => void }) {
  const instructions = useInstructions(project.id);
  const body = useRef<HTMLDivElement>(null);
  const [current, setCurrent] = useState(0);
  const doc = useMemo(() => instructionsDoc(instructions.data?.text ?? '', project.name), [instructions.data?.text, project.name]);

  // The heading at the top of the view is marked while scrolling.
  useEffect(() => {
    const el = body.current;
    if (!el) return;
    const onScroll = () => {
      const hs = [...el.querySelectorAll('h1, h2, h3, h4, h5, h6')];
      const top = el.getBoundingClientRect().top;
      let at = 0;
      hs.forEach((h, i) => {
        if (h.getBoundingClientRect().top - top <= 24) at = i + 1;
      });
      setCurrent(at);
    };
    el.addEventListener('scroll', onScroll, { passive: true });
    return () => el.removeEventListener('scroll', onScroll);
  }, [instructions.data]);

  if (instructions.error && !instructions.data) return <FrameState title="Could not load this." detail={instructions.error} tone="fail" />;
  if (!instructions.data) return <FrameState title="Loading" />;
  if (editing) return <Editor project={project} text={instructions.data.text} onDone={() => setEditing(false)} />;
  const data = instructions.data;
  if (!data.text.trim()) {
    return (
      <section className="rec-view rec-blank" aria-label="Instructions">
        <h2>No instructions yet</h2>
        <p className="rec-quiet">One page every agent and bot in {project.name} reads first: what the project is, how the team works, what to ask before.</p>
        <button type="button" className="btn pri" onClick={() => setEditing(true)}>
          Write them
        </button>
      </section>
    );
  }
  const scrollTo = (i: number) => {
    const target = i === 0 ? body.current : body.current?.querySelectorAll('h1, h2, h3, h4, h5, h6')[i - 1];
    if (target === body.current) body.current?.scrollTo({ top: 0 });
    else (target as HTMLElement | undefined)?.scrollIntoView({ block: 'start' });
  };
  return (
    <section className="rec-view rec-instr" aria-label="Instructions">
      <div className="rec-head">
        <h2>{doc.title}</h2>
        <button type="button" className="btn sm" onClick={() => setEditing(true)}>
          Edit
        </button>
      </div>
      <p className="rec-quiet">
        Edited by {data.by?.display_name ?? 'someone'} · {data.at ? relativeTime(data.at) : ''} · read by every agent and bot in {project.name}
      </p>
      <div className="rec-instr-cols">
        <div className="rec-instr-body" ref={body}>
          <Markdown text={doc.body} projectId={project.id} />
        </div>
        <nav className="rec-outline" aria-label="On this page">
          <h3>On this page</h3>
          {[{ text: doc.title, level: 1 }, ...doc.headings].map((h, i) => (
            <button key={i} type="button" className={`rec-outline-item l${h.level}${i === current ? ' on' : ''}`} aria-current={i === current} onClick={() => scrollTo(i)}>
              {h.text}
            </button>
          ))}
        </nav>
      </div>
    </section>
  );
}

function Editor({ project, text, onDone }: { project: Project; text: string; onDone: () => void }) {
  const [draft, setDraft] = useState(text);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      await api.setInstructions(project.id, draft);
      onDone();
    } catch (err) {
      setError(failure(err, 'Could not save them.'));
    } finally {
      setSaving(false);
    }
  };
  return (
    <section className="rec-view" aria-label="Edit the instructions">
      <textarea
        className="inp rec-editor"
        aria-label="Instructions"
        autoFocus
        maxLength={MAX}
        value={draft}
        placeholder={`# ${project.name}\n\nWhat the project is, how the team works, what to ask before.`}
        onChange={(e) => setDraft(e.target.value)}
      />
      <p className="rec-quiet">Markdown. Every agent and bot reads all of it first, so keep it short.</p>
      {error && (
        <p className="rec-error" role="alert">
          {error}
        </p>
      )}
      <div className="rec-acts">
        <button type="button" className="btn" onClick={onDone}>
          Cancel
        </button>
        <button type="button" className="btn pri" disabled={saving || draft === text} onClick={() => void save()}>
          Save
        </button>
      </div>
    </section>
  );
}
