// "Now": the project's sessions that matter most, by tab, with the session model's home rows.
import { useState } from 'react';
import { ChevronDown, ChevronRight, Lock } from 'lucide-react';
import type { Project } from '../../core/api/types.ts';
import { avatarTint, firstName, initial } from '../../core/format/index.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { Segmented } from '../../core/ui/Segmented.tsx';
import {
  agentName,
  checklistProgress,
  homeAge,
  homeStepsText,
  homeTitle,
  itemId,
  itemState,
  stateLabel,
  stateListTone,
  stateTone,
  type HomeTab,
  type SessionListItem,
} from '../../agents/sessions/model/index.ts';
import { AgentMark } from '../../agents/sessions/views/AgentMark.tsx';
import { LastSteps } from './LastSteps.tsx';
import { NOW_LOADING, nowBlock } from './now.ts';

interface NowProps {
  project: Project;
  slug: string;
  items: readonly SessionListItem[] | null;
  error: string | null;
  meId: string;
  now: number;
}

export function NowBlock({ project, slug, items, error, meId, now }: NowProps) {
  const [tab, setTab] = useState<HomeTab>('all');
  const block = items ? nowBlock(items, tab, meId, project.name) : null;
  return (
    <section className="home-card" aria-label="Now">
      <div className="home-card-head">
        <h2>Now</h2>
        <Segmented
          label="Which sessions"
          size="sm"
          value={tab}
          onChange={setTab}
          options={(block?.tabs ?? nowBlock([], tab, meId, project.name).tabs).map((t) => ({ value: t.value, label: block ? `${t.label} ${t.count}` : t.label }))}
        />
      </div>
      {error && (
        <div className="banner fail" role="alert">
          {error}
        </div>
      )}
      {!block && !error && <p className="muted home-quiet">{NOW_LOADING}</p>}
      {block?.empty && <p className="muted home-quiet">{block.empty}</p>}
      {block && block.rows.length > 0 && (
        <ul className="home-rows" aria-label="Sessions now">
          {block.rows.map((item) => (
            <HomeRow
              key={itemId(item)}
              item={item}
              meId={meId}
              now={now}
              onOpen={item.visibility === 'open' ? () => navigate(routes.session(slug, project.key, item.session.id)) : null}
            />
          ))}
        </ul>
      )}
    </section>
  );
}

function HomeRow({ item, meId, now, onOpen }: { item: SessionListItem; meId: string; now: number; onOpen: (() => void) | null }) {
  const open = item.visibility === 'open' ? item.session : null;
  const state = itemState(item);
  const owner = open ? open.owner : item.visibility === 'private' ? item.owner : null;
  const agent = open ? open.agent : item.visibility === 'private' ? item.agent : '';
  const reported = open ? open.agent_name : item.visibility === 'private' ? item.agent_name : null;
  const chip = open?.bot ? 'Bot run' : (open ? open.task?.key : item.visibility === 'private' ? item.task?.key : null) ?? null;
  const progress = open ? checklistProgress(open, meId) : null;
  const who = open?.bot ? open.bot.name : agentName(agent, reported);
  const machine = open ? (open.machine?.name ?? 'Removed machine') : 'Private';
  const [unfolded, setUnfolded] = useState(false);
  return (
    <li
      className={`home-row${onOpen ? ' opens' : ' private'}`}
      tabIndex={onOpen ? 0 : -1}
      onClick={onOpen ?? undefined}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && onOpen) onOpen();
      }}
    >
      {open ? (
        <button
          type="button"
          className="home-unfold"
          aria-expanded={unfolded}
          aria-label={unfolded ? 'Fold its last steps' : 'Show its last steps'}
          onClick={(e) => {
            e.stopPropagation();
            setUnfolded(!unfolded);
          }}
          onKeyDown={(e) => e.stopPropagation()}
        >
          {unfolded ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />}
        </button>
      ) : (
        <span />
      )}
      <span className={`dot ${stateListTone(state)}`} aria-hidden />
      <span className="home-row-main">
        <span className="home-row-title">
          {!open && <Lock size={11} aria-hidden />}
          <span className="home-row-name">{homeTitle(item)}</span>
          {chip && <span className="chip key">{chip}</span>}
          <span className={`pill sm ${stateTone(state)}`}>{stateLabel(state)}</span>
        </span>
        <span className="home-row-meta muted">
          <AgentMark id={agent} reported={reported} size="sm" />
          <span>{who}</span>
          {owner && (
            <>
              <span className={`av xs ${avatarTint(owner.display_name)}`} aria-hidden>
                {initial(owner.display_name)}
              </span>
              <span>{owner.id === meId ? 'You' : firstName(owner.display_name)}</span>
            </>
          )}
          <span aria-hidden>·</span>
          <span>{machine}</span>
          <span aria-hidden>·</span>
          <span>{homeAge(item, now)}</span>
        </span>
      </span>
      <span className="home-row-progress">
        {progress ? (
          <>
            <span className="pips" aria-hidden>
              {progress.pips.map((p, i) => (
                <span key={i} className={`pip ${p}`} />
              ))}
            </span>
            <span className="muted">{progress.count}</span>
          </>
        ) : (
          <span className="muted">{homeStepsText(item)}</span>
        )}
      </span>
      <span className="home-row-lines">
        {open && (open.added || open.removed) ? (
          <>
            <span className="add">+{open.added}</span> <span className="del">−{open.removed}</span>
          </>
        ) : null}
      </span>
      {open && unfolded && (
        <div className="home-row-steps" onClick={(e) => e.stopPropagation()}>
          <LastSteps sessionId={open.id} />
        </div>
      )}
    </li>
  );
}
