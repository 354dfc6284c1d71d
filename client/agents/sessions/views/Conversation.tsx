// The conversation: prompts on the right, the agent's message blocks with their steps and cards,
// and the fixed lines between them. Items redraw only when their `rev` moves; a long session shows
// its latest items and grows upwards when the reader scrolls to the top.
import { memo, useState } from 'react';
import { AlertTriangle, ChevronDown, ChevronRight, CornerDownRight, FileText, Globe, Image, Link } from 'lucide-react';
import { avatarTint, clockTime, initial } from '../../../core/format/index.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import {
  continuedPromptNote,
  messageBlocks,
  newsText,
  pullNewsLine,
  renamedLine,
  stoppedLine,
  thinkingTexts,
  workedToggle,
  type AgentItem,
  type Item,
  type Part,
  type Step,
  type Viewer,
} from '../fold/index.ts';
import { agentName } from '../model/index.ts';
import { AgentMark } from './AgentMark.tsx';
import { AskCard } from './AskCard.tsx';
import { StepsBlock } from './StepsBlock.tsx';

export interface ConversationFacts {
  sessionId: string;
  /** The session's project: links to its stored files are kept. */
  projectId?: string | null;
  viewer: Viewer;
  agent: string;
  agentReported: string | null;
  machine: string | null;
  working: boolean;
  /** The session continues another; its first prompt carries a note. */
  continued: boolean;
  carriedOn: boolean;
}

/** Plain paragraphs, as written (the agent's thinking). */
export const Prose = memo(function Prose({ text }: { text: string }) {
  return <div className="prose">{text}</div>;
});

const ATTACH_ICONS: Record<string, typeof Image> = { image: Image, reference: Link, page: Globe, file: FileText };

function PromptView({ item, facts, first }: { item: Extract<Item, { type: 'prompt' }>; facts: ConversationFacts; first: boolean }) {
  const owner = facts.viewer.owner;
  const name = owner?.display_name ?? '';
  return (
    <div className="msg me">
      <div className="msg-body">
        {first && (facts.continued || facts.carriedOn) && <div className="msg-note">{continuedPromptNote(facts.viewer, facts.carriedOn)}</div>}
        {item.attached.length > 0 && (
          <div className="chips">
            {item.attached.map((a, i) => {
              const Icon = ATTACH_ICONS[a.kind] ?? FileText;
              return (
                <span key={i} className="chip">
                  <Icon size={12} aria-hidden />
                  {a.name}
                </span>
              );
            })}
          </div>
        )}
        <div className="bubble">
          <Markdown text={item.text} projectId={facts.projectId} />
        </div>
      </div>
      <span className={`av sm ${avatarTint(name)}`} aria-hidden>
        {initial(name)}
      </span>
    </div>
  );
}

function itemSteps(item: AgentItem): Step[] {
  const out: Step[] = [];
  for (const part of item.parts) if (part.kind === 'steps') out.push(...part.steps);
  return out;
}

const EMPTY: Step[] = [];

/** What the first block's header counts: steps, asks, browser steps and secrets. */
const itemSignature = (steps: readonly Step[]): string =>
  `${steps.length}:${steps.filter((s) => s.ask).length}:${steps.filter((s) => s.kind.startsWith('tab_')).length}:${steps.some((s) => s.title.includes('run_with_secrets'))}`;

/**
 * The fold changes steps in place, so a block is redrawn when this text changes: every field a
 * row or its detail shows leaves a mark in it.
 */
function stepsSignature(steps: readonly Step[]): string {
  let sig = '';
  for (const s of steps) {
    sig += `${s.id}:${s.status}:${s.title.length}:${s.output?.length ?? -1}:${s.target ?? ''}:${s.diffs.length}:${s.locations.length}:${s.exitCode ?? ''}:${s.ask ? `${s.ask.requestId}=${String(s.ask.answer)}` : ''};`;
  }
  return sig;
}

function Card({ part, facts, first, live, steps }: { part: Part; facts: ConversationFacts; first: boolean; live: boolean; steps: Step[] }) {
  switch (part.kind) {
    case 'steps':
      return (
        <StepsBlock
          steps={part.steps}
          signature={stepsSignature(part.steps)}
          viewer={facts.viewer}
          first={first}
          live={live}
          itemSteps={first ? steps : EMPTY}
          itemSignature={first ? itemSignature(steps) : ''}
          sessionId={facts.sessionId}
          machine={facts.machine}
        />
      );
    case 'ask':
      return <AskCard ask={part.ask} step={null} viewer={facts.viewer} sessionId={facts.sessionId} machine={facts.machine} />;
    case 'error':
      return (
        <div className="line fail" role="note">
          <AlertTriangle size={13} aria-hidden />
          {part.message}
        </div>
      );
    case 'picture':
      return <img className="pic" src={part.image} alt={part.where ?? 'A picture of the page'} loading="lazy" />;
    case 'report':
      return (
        <div className="card-note">
          <strong>{part.draft.title}</strong>
          <Markdown text={part.draft.summary} projectId={facts.projectId} />
        </div>
      );
    case 'decision':
    case 'memory':
      return <div className="card-note">{part.proposal.saved ?? part.proposal.text}</div>;
    case 'secrets':
      return <div className="card-note">{part.request.names.join(', ')}</div>;
    case 'tab':
      return <div className="card-note">{part.site}</div>;
    case 'coord':
      return null;
    default:
      return null;
  }
}

function AgentView({ item, facts, isLast }: { item: AgentItem; facts: ConversationFacts; isLast: boolean }) {
  const [thoughts, setThoughts] = useState(false);
  const blocks = messageBlocks(item);
  const live = isLast && facts.working;
  const toggle = workedToggle(item, isLast, facts.working);
  const steps = itemSteps(item);
  const name = agentName(facts.agent, facts.agentReported);
  let firstSteps = true;
  return (
    <div className="agent-item">
      {item.routed.map((text, i) => (
        <div key={i} className="line routed">
          <CornerDownRight size={13} aria-hidden />
          {text}
        </div>
      ))}
      {blocks.length === 0 && (
        <div className="msg agent">
          <AgentMark id={facts.agent} reported={facts.agentReported} size="sm" />
          <div className="msg-body">
            <div className="msg-head">
              <strong>{name}</strong>
              <span className="muted">{clockTime(item.from)}</span>
              <ThoughtToggle label={toggle.label} disabled={toggle.disabled} open={thoughts} onToggle={() => setThoughts(!thoughts)} />
            </div>
            {thoughts && <Thoughts item={item} />}
          </div>
        </div>
      )}
      {blocks.map((block, b) => (
        <div key={b} className="msg agent">
          <AgentMark id={facts.agent} reported={facts.agentReported} size="sm" />
          <div className="msg-body">
            <div className="msg-head">
              <strong>{name}</strong>
              <span className="muted">{clockTime(block.at)}</span>
              {b === 0 && <ThoughtToggle label={toggle.label} disabled={toggle.disabled} open={thoughts} onToggle={() => setThoughts(!thoughts)} />}
            </div>
            {b === 0 && thoughts && <Thoughts item={item} />}
            {block.texts.map((text, i) => (
              <Markdown key={i} text={text} projectId={facts.projectId} />
            ))}
            {block.cards.map((part, i) => {
              const isFirst = part.kind === 'steps' && firstSteps && part.steps.some((s) => s.kind !== 'think');
              if (isFirst) firstSteps = false;
              return <Card key={i} part={part} facts={facts} first={isFirst} live={live} steps={steps} />;
            })}
          </div>
        </div>
      ))}
    </div>
  );
}

function ThoughtToggle({ label, disabled, open, onToggle }: { label: string; disabled: boolean; open: boolean; onToggle: () => void }) {
  return (
    <button type="button" className="worked" disabled={disabled} aria-expanded={disabled ? undefined : open} onClick={onToggle}>
      {label}
      {!disabled && (open ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />)}
    </button>
  );
}

function Thoughts({ item }: { item: AgentItem }) {
  return (
    <div className="thoughts">
      {thinkingTexts(item).map((t, i) => (
        <Prose key={i} text={t} />
      ))}
    </div>
  );
}

interface ItemProps {
  item: Item;
  /** The item's rev when drawn: a change of it redraws the item. */
  rev: number;
  facts: ConversationFacts;
  isLast: boolean;
  firstPrompt: boolean;
}

function ItemViewInner({ item, facts, isLast, firstPrompt }: ItemProps) {
  switch (item.type) {
    case 'prompt':
      return <PromptView item={item} facts={facts} first={firstPrompt} />;
    case 'agent':
      return <AgentView item={item} facts={facts} isLast={isLast} />;
    case 'stopped':
      return <div className="line">{stoppedLine(facts.viewer)}</div>;
    case 'renamed':
      return <div className="line">{renamedLine(facts.viewer, item.from)}</div>;
    case 'pull': {
      const news = pullNewsLine(item.number, item.news, facts.viewer, facts.machine);
      return (
        <div className={`line${news.fail ? ' fail' : ''}`} aria-label={newsText(news)}>
          {news.segments.map((s, i) => (s.bold ? <strong key={i}>{s.text}</strong> : <span key={i}>{s.text}</span>))}
        </div>
      );
    }
  }
}

const sameFacts = (a: ConversationFacts, b: ConversationFacts) =>
  a.sessionId === b.sessionId &&
  a.projectId === b.projectId &&
  a.viewer.meId === b.viewer.meId &&
  a.viewer.owner?.id === b.viewer.owner?.id &&
  a.agent === b.agent &&
  a.agentReported === b.agentReported &&
  a.machine === b.machine &&
  a.working === b.working &&
  a.continued === b.continued &&
  a.carriedOn === b.carriedOn;

export const ItemView = memo(
  ItemViewInner,
  (a, b) => a.item === b.item && a.rev === b.rev && a.isLast === b.isLast && a.firstPrompt === b.firstPrompt && sameFacts(a.facts, b.facts),
);
