// The composer talk drawn from its bits: your messages, the agent's turns, and the cards it asks
// you to act on (questions, plans, findings, advice, permission asks).
import { useState } from 'react';
import { adviceText, againstItem, openQuestion, SENDS, stepsLabel, turnsOf, type Bit } from './bits.ts';

interface Actions {
  send(text: string): void;
  answerAsk(requestId: string, optionId: string): void;
  onDelete(): void;
  onCreate(): void;
  /** Whether a button may send now (the agent is not on a turn). */
  canSend: boolean;
}

function Steps({ bit }: { bit: Extract<Bit, { kind: 'steps' }> }) {
  const label = stepsLabel(bit);
  const [open, setOpen] = useState(!label.folded);
  return (
    <div className="cmp-steps">
      <button type="button" className="cmp-steps-head" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <span>{label.heading}</span>
        <span className="cmp-quiet">{label.count}</span>
      </button>
      {open && (
        <ul>
          {bit.titles.map((t, i) => (
            <li key={i}>{t}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Question({ bit, place, actions }: { bit: Extract<Bit, { kind: 'question' }>; place: string | null; actions: Actions }) {
  const [picked, setPicked] = useState<string>(bit.suggested && bit.options.includes(bit.suggested) ? bit.suggested : (bit.options[0] ?? ''));
  const [other, setOther] = useState('');
  const elseValue = '\u0000else';
  const text = picked === elseValue ? other.trim() : picked;
  return (
    <div className="cmp-card cmp-question" role="group" aria-label={bit.question}>
      <div className="cmp-card-head">
        <strong>{bit.question}</strong>
        {place && <span className="cmp-quiet">{place}</span>}
      </div>
      <div className="cmp-options">
        {bit.options.map((o) => (
          <label key={o} className={`cmp-option${picked === o ? ' on' : ''}`}>
            <input type="radio" name={`q-${bit.id}`} checked={picked === o} onChange={() => setPicked(o)} />
            <span>{o}</span>
            {o === bit.suggested && <span className="pill acc">suggested</span>}
          </label>
        ))}
        <label className={`cmp-option${picked === elseValue ? ' on' : ''}`}>
          <input type="radio" name={`q-${bit.id}`} checked={picked === elseValue} onChange={() => setPicked(elseValue)} />
          <span>Something else</span>
        </label>
        {picked === elseValue && (
          <input className="inp" autoFocus placeholder="Say what instead" value={other} maxLength={2000} onChange={(e) => setOther(e.target.value)} />
        )}
      </div>
      {bit.why && picked === bit.suggested && <p className="cmp-why">{bit.why}</p>}
      <div className="cmp-card-foot">
        <button type="button" className="btn ghost sm" disabled={!actions.canSend} onClick={() => actions.send(SENDS.skip)}>
          Skip
        </button>
        <button type="button" className="btn pri sm" disabled={!actions.canSend || !text} onClick={() => actions.send(text)}>
          Answer
        </button>
      </div>
    </div>
  );
}

function Plan({ bit, actions }: { bit: Extract<Bit, { kind: 'plan' }>; actions: Actions }) {
  return (
    <div className="cmp-card">
      <div className="cmp-card-head">
        <strong>I will look for</strong>
        {bit.length && <span className="cmp-quiet">{bit.length}</span>}
      </div>
      <ul className="cmp-plan">
        {bit.items.map((item, i) => (
          <li key={i} className={againstItem(item) ? 'against' : undefined}>
            {item}
          </li>
        ))}
      </ul>
      <p className="cmp-quiet">What you keep can go into the draft.</p>
      {!bit.answered && (
        <div className="cmp-card-foot">
          <button type="button" className="btn sm" disabled={!actions.canSend} onClick={() => actions.send(SENDS.lookLonger)}>
            Look longer
          </button>
          <button type="button" className="btn pri sm" disabled={!actions.canSend} onClick={() => actions.send(SENDS.lookNow)}>
            Look now
          </button>
        </div>
      )}
    </div>
  );
}

function Findings({ bit, actions }: { bit: Extract<Bit, { kind: 'found' }>; actions: Actions }) {
  const [marks, setMarks] = useState<Record<number, 'kept' | 'dropped'>>({});
  const mark = (i: number, how: 'kept' | 'dropped', text: string) => {
    setMarks((m) => ({ ...m, [i]: how }));
    actions.send(how === 'kept' ? SENDS.keep(text) : SENDS.drop(text));
  };
  return (
    <div className="cmp-card">
      <ul className="cmp-found">
        {bit.items.map((item, i) => (
          <li key={i} className={marks[i] ?? undefined}>
            <p>
              {item.text} {item.against && <span className="pill warn">speaks against</span>} {item.guess && <span className="pill">a guess</span>}
            </p>
            <div className="cmp-found-foot">
              {item.url ? (
                <a href={item.url} target="_blank" rel="noreferrer noopener">
                  {item.source ?? item.url}
                </a>
              ) : (
                <span className="cmp-quiet">No source</span>
              )}
              {marks[i] ? (
                <span className="cmp-quiet">{marks[i]}</span>
              ) : (
                <span className="cmp-found-btns">
                  <button type="button" className="btn ghost sm" disabled={!actions.canSend} onClick={() => mark(i, 'dropped', item.text)}>
                    Drop
                  </button>
                  <button type="button" className="btn sm" disabled={!actions.canSend} onClick={() => mark(i, 'kept', item.text)}>
                    Keep
                  </button>
                </span>
              )}
            </div>
          </li>
        ))}
      </ul>
    </div>
  );
}

function Advice({ bit, actions }: { bit: Extract<Bit, { kind: 'advice' }>; actions: Actions }) {
  return (
    <div className="cmp-card cmp-advice">
      <strong>{adviceText(bit.verdict)}</strong>
      <p>{bit.reason}</p>
      <div className="cmp-card-foot">
        <button type="button" className="btn ghost sm danger" onClick={actions.onDelete}>
          Delete the draft
        </button>
        <button type="button" className="btn sm" disabled={!actions.canSend} onClick={() => actions.send(SENDS.notYet)}>
          Not yet, keep composing
        </button>
        <button type="button" className="btn pri sm" onClick={actions.onCreate}>
          Create project
        </button>
      </div>
    </div>
  );
}

function Permission({ bit, actions }: { bit: Extract<Bit, { kind: 'permission' }>; actions: Actions }) {
  return (
    <div className="cmp-card">
      <strong>{bit.title}</strong>
      {!bit.answered && (
        <div className="cmp-card-foot">
          {bit.options.map((o) => (
            <button key={o.id} type="button" className={`btn sm${o.kind.startsWith('allow') ? ' pri' : ''}`} onClick={() => actions.answerAsk(bit.request_id, o.id)}>
              {o.name}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function AgentBit({ bit, shownQuestion, place, actions }: { bit: Bit; shownQuestion: string | null; place: string | null; actions: Actions }) {
  switch (bit.kind) {
    case 'say':
      return <p className="cmp-say">{bit.text}</p>;
    case 'steps':
      return <Steps bit={bit} />;
    case 'question':
      if (!bit.answered) return bit.id === shownQuestion ? <Question bit={bit} place={place} actions={actions} /> : null;
      return <p className="cmp-asked">{bit.question}</p>;
    case 'plan':
      return <Plan bit={bit} actions={actions} />;
    case 'found':
      return <Findings bit={bit} actions={actions} />;
    case 'advice':
      return <Advice bit={bit} actions={actions} />;
    case 'permission':
      return <Permission bit={bit} actions={actions} />;
    case 'error':
      return (
        <p className="cmp-error" role="alert">
          {bit.message}
        </p>
      );
    default:
      return null;
  }
}

export function TalkBits({ bits, agentName, actions }: { bits: Bit[]; agentName: string; actions: Actions }) {
  const open = openQuestion(bits);
  return (
    <>
      {turnsOf(bits).map((turn) =>
        turn.who === 'you' ? (
          <div key={turn.bit.seq} className="cmp-you">
            <p>{turn.bit.text}</p>
          </div>
        ) : (
          <div key={turn.seq} className="cmp-agent">
            <div className="cmp-who">{agentName}</div>
            {turn.blocks.map((block, i) => (
              <div key={i} className="cmp-block">
                {block.map((bit) => (
                  <AgentBit key={bit.seq} bit={bit} shownQuestion={open?.bit.id ?? null} place={open?.place ?? null} actions={actions} />
                ))}
              </div>
            ))}
          </div>
        ),
      )}
    </>
  );
}
