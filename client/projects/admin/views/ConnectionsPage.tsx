// A project's Connections: the GitHub webhook and the Sentry and Linear webhooks that start bots.
import { useEffect, useState } from 'react';
import { Ellipsis } from 'lucide-react';
import { PageHead } from '../../../core/account/PageHead.tsx';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import type { Project } from '../../../core/api/types.ts';
import { GithubPanel } from './GithubPanel.tsx';
import { ServicePanel } from './ServicePanel.tsx';
import { useGithubDetails, useServiceHooks } from './use-connections.ts';
import '../../../assets/styles/account.css';
import '../../../assets/styles/admin.css';

export function ConnectionsPage({ workspace, project }: PlaceProps) {
  if (!project) return null;
  return <Connections key={project.id} project={project} slug={workspace.slug} />;
}

/** The time the page's words are measured against, moved on each minute. */
function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

const panelFailed = () => <p className="acct-banner">Something went wrong.</p>;

function Connections({ project, slug }: { project: Project; slug: string }) {
  const frame = useFrame();
  const github = useGithubDetails(project.id);
  const services = useServiceHooks(project.id);
  const now = useNow();
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const others = frame.projects.filter((p) => p.id !== project.id && p.status !== 'draft');
  const noAddress = github.data?.can_set_up === false || services.data?.can_set_up === false;
  const error = github.error ?? services.error;

  return (
    <div className="acct-page adm">
      <PageHead
        title="Connections"
        lead={project.name}
        error={error}
        actions={
          others.length > 0 ? (
            <button type="button" className="icon-btn" aria-label="Page menu" aria-haspopup="menu" onClick={(e) => setMenuAt(e.currentTarget)}>
              <Ellipsis size={15} aria-hidden />
            </button>
          ) : undefined
        }
      />
      {noAddress && (
        <div className="adm-banner warn" role="status">
          <strong>This server does not know its own address.</strong> GitHub needs one to reach it. Whoever hosts it sets DOVREL_PUBLIC_URL.
        </div>
      )}
      <ErrorBoundary fallback={panelFailed}>
        {github.data ? (
          <GithubPanel details={github.data} projectName={project.name} now={now} onChanged={() => void github.reload()} />
        ) : (
          !github.error && <p className="acct-quiet">Reading</p>
        )}
      </ErrorBoundary>
      <ErrorBoundary fallback={panelFailed}>
        {services.data?.hooks.map((hook) => (
          <ServicePanel
            key={hook.service}
            hook={hook}
            canSetUp={services.data!.can_set_up}
            projectId={project.id}
            projectName={project.name}
            now={now}
            onChanged={() => void services.reload()}
          />
        ))}
      </ErrorBoundary>
      <p className="acct-foot">A GitHub App and other hosts are not built.</p>
      {menuAt && (
        <Menu
          anchor={menuAt}
          label="Page menu"
          entries={others.map((p) => ({ label: `Connections of ${p.name}`, run: () => navigate(routes.projectSettings(slug, 'connections', p.key)) }))}
          onClose={() => setMenuAt(null)}
        />
      )}
    </div>
  );
}
