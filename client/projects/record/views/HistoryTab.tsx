// The History page: the project's record by day (Activity), the Changelog and the Decisions, with
// range, person and kind filters, search over the record, export and publishing a version.
import { useEffect, useMemo, useState } from 'react';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { useProjectFeed } from '../../../core/streams/use-project-feed.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { rangeBounds, searchTerms, wantsOlder, type KindLabel, type Range } from '../model/history-rules.ts';
import { Activity } from './history-activity.tsx';
import { ChangelogView } from './history-changelog.tsx';
import { DecisionsList } from './history-decisions.tsx';
import { HistoryDialogs, type HistoryDialog } from './history-dialogs-host.tsx';
import { FoundActivity, FoundDecisions, SearchHead } from './history-found.tsx';
import { HistoryBar, HistoryTools } from './history-header.tsx';
import type { HistoryView } from './history-view.ts';
import { useRecordSearch } from './use-record-search.ts';
import { useChangelog, useDecisions } from './use-record.ts';
import '../../../assets/styles/record.css';

export function HistoryTab({ workspace, project, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  return <History key={project.id} workspace={workspace} project={project} />;
}

function History({ workspace, project }: { workspace: Workspace; project: Project }) {
  const frame = useFrame();
  const me = frame.me.user.id;
  const now = new Date(useNow());
  const [shown, setShown] = useState<HistoryView>('activity');
  const [range, setRange] = useState<Range>({ choice: 'last7' });
  const [personId, setPersonId] = useState<string | null>(null);
  const [kinds, setKinds] = useState<Set<KindLabel>>(new Set());
  const [words, setWords] = useState('');
  const [dialog, setDialog] = useState<HistoryDialog | null>(null);
  const feed = useProjectFeed(project.id);
  const changelog = useChangelog(project.id);
  const decisions = useDecisions(project.id);
  const search = useRecordSearch(project.id, words);
  const bounds = useMemo(() => rangeBounds(range, now), [range, Math.floor(now.getTime() / 60_000)]); // eslint-disable-line react-hooks/exhaustive-deps
  const oldest = feed.events[0]?.created_at ?? null;

  // Older events load by themselves while the oldest loaded is inside the range.
  useEffect(() => {
    if (feed.status !== 'loading' && !feed.loadingOlder && wantsOlder(oldest, range, feed.hasOlder)) feed.loadOlder();
  }, [oldest, range, feed.hasOlder, feed.loadingOlder, feed.status]); // eslint-disable-line react-hooks/exhaustive-deps

  const terms = useMemo(() => searchTerms(search.words), [search.words]);
  const unreleased = changelog.data?.unreleased.length ?? 0;

  return (
    <PlaceView
      title="History"
      tools={<HistoryTools shown={shown} onShow={setShown} words={words} onWords={setWords} canPublish={unreleased > 0} onDialog={setDialog} />}
    >
      <HistoryBar
        shown={shown}
        range={range}
        onRange={setRange}
        events={feed.events}
        project={project}
        now={now}
        members={frame.members}
        personId={personId}
        onPerson={setPersonId}
        kinds={kinds}
        onKinds={setKinds}
      />
      <div className="rec-page">
        <main className="rec-main">
          <ErrorBoundary resetKey={shown} fallback={() => <FrameState tone="fail" title="Something went wrong." />}>
            {words.trim() && <SearchHead search={search} onView={setShown} />}
            {shown === 'activity' &&
              (search.result ? (
                <FoundActivity result={search.result} terms={terms} bounds={bounds} personId={personId} words={search.words} workspace={workspace} project={project} />
              ) : (
                <Activity feed={feed} range={range} bounds={bounds} personId={personId} kinds={kinds} workspace={workspace} project={project} now={now} />
              ))}
            {shown === 'changelog' && (
              <ChangelogView
                entries={search.result ? search.result.changelog : changelog.data ? [...changelog.data.unreleased, ...changelog.data.versions.flatMap((v) => v.entries)] : null}
                error={changelog.error}
                bounds={bounds}
                personId={personId}
                terms={terms}
                words={search.result ? search.words : null}
                workspace={workspace}
                project={project}
                now={now}
              />
            )}
            {shown === 'decisions' && (
              <DecisionsList
                decisions={decisions}
                result={search.result}
                words={search.words}
                bounds={bounds}
                personId={personId}
                terms={terms}
                me={me}
                workspace={workspace}
                project={project}
                now={now}
              />
            )}
          </ErrorBoundary>
        </main>
        {search.result && <FoundDecisions result={search.result} words={search.words} terms={terms} />}
      </div>
      <HistoryDialogs dialog={dialog} project={project} changelog={changelog.data} onClose={() => setDialog(null)} />
    </PlaceView>
  );
}
