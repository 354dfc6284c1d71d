// The conversation's rows: prompts on the right, the agent's message blocks with their steps and
// cards, and the fixed lines between them. A row redraws only when what it shows changed.
import { memo, useState } from 'react';
import { AlertTriangle, ChevronDown, ChevronRight, CornerDownRight, FileText, Globe, Image, Link } from 'lucide-react';
import { avatarTint, clockTime, initial } from '../../../core/format/index.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import {
  continuedPromptNote,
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
import { AskPart } from '../../asks/views/AskPart.tsx';
import { AskCard } from './AskCard.tsx';
import { StepsBlock } from './StepsBlock.tsx';
import { itemSignature, itemSteps, stepsSignature, type BlockRow, type FixedItem, type Row } from './conversation-rows.ts';

export interface ConversationFacts {
  sessionId: string;
  /** The session's project: links to its stored files are kept. */
  projectId?: string | null;
  viewer: Viewer;
  agent: string;
  agentReported: string | null;
  machine: string | null;
  working: boolean;
  /** The agent is on its turn: working or waiting on someone. The last item's steps are "so far". */
  onTurn: boolean;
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

const EMPTY: Step[] = [];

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
    case 'decision':
    case 'memory':
    case 'secrets':
    case 'coord':
      return <AskPart part={part} sessionId={facts.sessionId} viewer={facts.viewer} />;
    case 'tab':
      return <div className="card-note">{part.site}</div>;
    default:
      return null;
  }
}

interface BlockProps {
  row: BlockRow;
  facts: ConversationFacts;
  /** The item's thinking is unfolded (first block only). */
  thoughts: boolean;
  onThoughts: (seq: number) => void;
}

/** One message block of an agent item; the first also carries the routed lines and the thinking toggle. */
function BlockViewInner({ row, facts, thoughts, onThoughts }: BlockProps) {
  const { item, block, index, live } = row;
  const name = agentName(facts.agent, facts.agentReported);
  const head = index === 0;
  const toggle = head ? workedToggle(item, live, facts.working) : null;
  const steps = row.firstSteps >= 0 ? itemSteps(item) : EMPTY;
  return (
    <>
      {head &&
        item.routed.map((text, i) => (
          <div key={i} className="line routed">
            <CornerDownRight size={13} aria-hidden />
            {text}
          </div>
        ))}
      <div className="msg agent">
        <AgentMark id={facts.agent} reported={facts.agentReported} size="sm" />
        <div className="msg-body">
          <div className="msg-head">
            <strong>{name}</strong>
            <span className="muted">{clockTime(block ? block.at : item.from)}</span>
            {toggle && <ThoughtToggle label={toggle.label} disabled={toggle.disabled} open={thoughts} onToggle={() => onThoughts(item.seq)} />}
          </div>
          {head && thoughts && <Thoughts item={item} />}
          {block?.texts.map((text, i) => (
            <Markdown key={i} text={text} projectId={facts.projectId} />
          ))}
          {block?.cards.map((part, i) => (
            <Card key={i} part={part} facts={facts} first={i === row.firstSteps} live={live} steps={steps} />
          ))}
        </div>
      </div>
    </>
  );
}

export const BlockView = memo(
  BlockViewInner,
  (a, b) => a.row === b.row && a.row.sig === b.row.sig && a.thoughts === b.thoughts && a.onThoughts === b.onThoughts && sameFacts(a.facts, b.facts),
);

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

/** A prompt or one of the fixed lines between messages. */
function FixedViewInner({ item, facts, firstPrompt }: { item: FixedItem; facts: ConversationFacts; firstPrompt: boolean }) {
  switch (item.type) {
    case 'prompt':
      return <PromptView item={item} facts={facts} first={firstPrompt} />;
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

export const FixedView = memo(
  FixedViewInner,
  (a, b) => a.item === b.item && a.firstPrompt === b.firstPrompt && sameFacts(a.facts, b.facts),
);

function sameFacts(a: ConversationFacts, b: ConversationFacts): boolean {
  return (
    a === b ||
    (a.sessionId === b.sessionId &&
      a.projectId === b.projectId &&
      a.viewer.meId === b.viewer.meId &&
      a.viewer.owner?.id === b.viewer.owner?.id &&
      a.agent === b.agent &&
      a.agentReported === b.agentReported &&
      a.machine === b.machine &&
      a.working === b.working &&
  a.onTurn === b.onTurn &&
      a.continued === b.continued &&
      a.carriedOn === b.carriedOn)
  );
}

/** One row of the conversation, drawn inside the virtual list. */
export function RowView({ row, facts, thoughts, onThoughts }: { row: Row; facts: ConversationFacts; thoughts: boolean; onThoughts: (seq: number) => void }) {
  if (row.kind === 'item') return <FixedView item={row.item} facts={facts} firstPrompt={row.firstPrompt} />;
  if (row.kind === 'block') return <BlockView row={row} facts={facts} thoughts={row.index === 0 && thoughts} onThoughts={onThoughts} />;
  return null;
}
