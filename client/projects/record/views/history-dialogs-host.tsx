// The History page's dialogs: export, publish a version, write a decision.
import type { Project } from '../../../core/api/types.ts';
import { RecordDecisionDialog } from './dialogs.tsx';
import { ExportDialog, PublishDialog } from './history-dialogs.tsx';
import type { useChangelog } from './use-record.ts';

export type HistoryDialog = 'export' | 'publish' | 'decision';

export function HistoryDialogs({ dialog, project, changelog, onClose }: { dialog: HistoryDialog | null; project: Project; changelog: ReturnType<typeof useChangelog>['data']; onClose: () => void }) {
  return (
    <>
      {dialog === 'export' && <ExportDialog project={project} onClose={onClose} />}
      {dialog === 'publish' && changelog && <PublishDialog project={project} unreleased={changelog.unreleased} onClose={onClose} />}
      {dialog === 'decision' && <RecordDecisionDialog project={project} onClose={onClose} />}
    </>
  );
}
