// The earlier session this one continues, or the newer one that continued it: loaded once, for
// the "Carried on from" summary and the end bar's title.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { foldEvents, isThinking, type EarlierFacts, type SessionEvent } from '../fold/index.ts';
import type { SessionRecord } from '../model/index.ts';

export interface LinkedSession {
  record: SessionRecord;
  facts: EarlierFacts;
}

export function linkedFacts(record: SessionRecord, events: readonly SessionEvent[]): EarlierFacts {
  const fold = foldEvents(events);
  let messages = 0;
  let steps = 0;
  let answered = false;
  for (const item of fold.items) {
    if (item.type === 'prompt') messages++;
    if (item.type !== 'agent') continue;
    for (const part of item.parts) {
      if (part.kind === 'text' && part.text.trim() !== '') answered = true;
      if (part.kind === 'steps') steps += part.steps.filter((s) => !isThinking(s)).length;
    }
  }
  const failed = record.state === 'failed';
  return {
    title: record.title || null,
    failed,
    failure: fold.failure,
    at: (failed ? fold.failureAt : null) ?? record.updated_at,
    messages,
    steps,
    answered,
  };
}

export function useLinkedSession(id: string | null): LinkedSession | null {
  const [linked, setLinked] = useState<LinkedSession | null>(null);
  useEffect(() => {
    setLinked(null);
    if (!id) return;
    let live = true;
    api.session(id).then(
      (answer) => {
        if (!live) return;
        const record = answer.session as unknown as SessionRecord;
        setLinked({ record, facts: linkedFacts(record, (answer.events ?? []) as SessionEvent[]) });
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [id]);
  return linked;
}
