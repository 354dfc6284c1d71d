// The new task's properties: the state it will start in, whom it is for, labels, due date, what it
// needs and the Canvas references it is filed under. Each opens its picker beside its button.
import { useRef, useState, type ReactNode } from 'react';
import { Calendar, Link2, Tag, User, Workflow } from 'lucide-react';
import type { Person } from '../../../core/api/types.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { dueFooter, labelUses, type Label, type Task } from '../model/index.ts';
import { besideAnchor, DuePicker, LabelChip, LabelPicker, PersonPicker } from '../pickers/index.ts';
import type { ReferenceChoice } from './references.ts';
import { forWhomText, needCandidates, needsText, referencesText, statePreview } from './rules.ts';

interface Props {
  projectKey: string;
  readerId: string;
  people: readonly Person[];
  tasks: readonly Task[];
  labels: readonly Label[];
  references: readonly ReferenceChoice[];
  assigneeId: string | null;
  labelIds: readonly string[];
  dueOn: string | null;
  needs: readonly number[];
  referenceIds: readonly string[];
  onAssignee(id: string | null): void;
  onLabels(ids: string[]): void;
  onDue(day: string | null): void;
  onNeeds(needs: number[]): void;
  onReferences(ids: string[]): void;
  onMakeLabel(name: string, color: string): Promise<Label>;
}

type Open = 'for' | 'labels' | 'due' | 'needs' | 'references' | null;

function Prop({ name, open, setOpen, icon, text, children, width = 280 }: { name: Exclude<Open, null>; open: Open; setOpen(o: Open): void; icon: ReactNode; text: ReactNode; children: ReactNode; width?: number }) {
  const button = useRef<HTMLButtonElement>(null);
  return (
    <>
      <button ref={button} type="button" className="tn-prop" aria-haspopup="dialog" aria-expanded={open === name} onClick={() => setOpen(open === name ? null : name)}>
        {icon}
        {text}
      </button>
      {open === name && button.current && (
        <Popover label={typeof text === 'string' ? text : name} kind="tn-pop" style={besideAnchor(button.current, width)} onClose={() => setOpen(null)}>
          {children}
        </Popover>
      )}
    </>
  );
}

function toggled<T>(list: readonly T[], item: T): T[] {
  return list.includes(item) ? list.filter((x) => x !== item) : [...list, item];
}

export function Properties(p: Props) {
  const [open, setOpen] = useState<Open>(null);
  const preview = statePreview(p.needs, p.tasks, p.projectKey);
  const chosenLabels = p.labels.filter((l) => p.labelIds.includes(l.id));
  const uses = labelUses(p.tasks);
  const candidates = needCandidates(p.tasks);
  return (
    <div className="tn-props">
      <span className="pill plain tn-state" data-tip={preview.tip} tabIndex={0}>
        {preview.word}
      </span>
      <Prop name="for" open={open} setOpen={setOpen} icon={<User size={13} aria-hidden />} text={forWhomText(p.assigneeId, p.readerId, p.people)}>
        <div className="tn-pop-body">
          <button
            type="button"
            className={`tn-choice${p.assigneeId === null ? ' on' : ''}`}
            onClick={() => {
              p.onAssignee(null);
              setOpen(null);
            }}
          >
            Anyone, a person or an agent
          </button>
          <div className="tn-pop-head">Or give it to one</div>
          <PersonPicker
            people={p.people}
            readerId={p.readerId}
            value={p.assigneeId}
            label="Or give it to one"
            onPick={(id) => {
              p.onAssignee(id);
              setOpen(null);
            }}
          />
        </div>
      </Prop>
      <Prop
        name="labels"
        open={open}
        setOpen={setOpen}
        icon={<Tag size={13} aria-hidden />}
        text={chosenLabels.length === 0 ? 'Labels' : <span className="tn-chips">{chosenLabels.map((l) => <LabelChip key={l.id} label={l} />)}</span>}
      >
        <LabelPicker
          labels={p.labels}
          chosen={new Set(p.labelIds)}
          uses={(l) => uses.get(l.id) ?? 0}
          onToggle={(l) => p.onLabels(toggled(p.labelIds, l.id))}
          onMake={async (name, color) => {
            const label = await p.onMakeLabel(name, color);
            p.onLabels([...p.labelIds.filter((id) => id !== label.id), label.id]);
            return label;
          }}
        />
      </Prop>
      <Prop name="due" open={open} setOpen={setOpen} icon={<Calendar size={13} aria-hidden />} text={p.dueOn ? dueFooter(p.dueOn) : 'Due date'} width={290}>
        <DuePicker
          value={p.dueOn}
          now={Date.now()}
          onPick={(day) => {
            p.onDue(day);
            setOpen(null);
          }}
        />
      </Prop>
      <Prop name="needs" open={open} setOpen={setOpen} icon={<Workflow size={13} aria-hidden />} text={needsText(p.needs, p.tasks, p.projectKey)} width={340}>
        <div className="tn-pop-body">
          <div className="tn-pop-head">It waits until these are complete</div>
          {candidates.length === 0 && <p className="tn-quiet">There are no other tasks in this project yet.</p>}
          <div className="tn-checks">
            {candidates.map((t) => (
              <label key={t.number} className="tn-check">
                <input type="checkbox" checked={p.needs.includes(t.number)} onChange={() => p.onNeeds(toggled(p.needs, t.number).sort((a, b) => a - b))} />
                <span className="tn-key">{t.key}</span>
                <span className="tn-task-title">{t.title}</span>
              </label>
            ))}
          </div>
        </div>
      </Prop>
      <Prop name="references" open={open} setOpen={setOpen} icon={<Link2 size={13} aria-hidden />} text={referencesText(p.referenceIds.length)} width={320}>
        <div className="tn-pop-body">
          <div className="tn-pop-head">Filed under the task on the Canvas</div>
          {p.references.length === 0 && <p className="tn-quiet">The Canvas has no references the team sees yet.</p>}
          <div className="tn-checks">
            {p.references.map((r) => (
              <label key={r.id} className="tn-check">
                <input type="checkbox" checked={p.referenceIds.includes(r.id)} onChange={() => p.onReferences(toggled(p.referenceIds, r.id))} />
                <span className="tn-task-title">{r.title}</span>
              </label>
            ))}
          </div>
        </div>
      </Prop>
    </div>
  );
}
