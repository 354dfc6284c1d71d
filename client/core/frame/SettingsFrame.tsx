// Settings: the navigation groups beside the chosen page. Account pages come from the account module.
import type { ComponentType } from 'react';
import { accountPages } from '../account/index.ts';
import type { Project, Workspace } from '../api/types.ts';
import { routes } from '../routes/builders.ts';
import { followInAppLink } from '../routes/navigate.ts';
import { projectSettingsPages, settingsGroups, type SettingsPage } from '../routes/route.ts';
import { PlaceView } from './PlaceView.tsx';
import { placeFor } from './place-registry.ts';
import { ScreenBoundary } from './ScreenFailure.tsx';

const ACCOUNT: ReadonlySet<string> = new Set(['profile', 'passkeys', 'notifications', 'appearance', 'api']);

interface SettingsFrameProps {
  slug: string;
  page: SettingsPage;
  /** The project a project page is about; null when there is none (yet). */
  project: Project | null;
  /** What a project page shows instead while it has no project. */
  waiting?: string;
  /** The project the navigation links to, on every page; null when none is known (yet). */
  known: Project | null;
  /** Needed by pages registered by the areas. */
  workspace?: Workspace;
}

export function SettingsFrame({ slug, page, project, waiting, known, workspace }: SettingsFrameProps) {
  const groups = settingsGroups(known !== null);
  const address = (p: SettingsPage) => (projectSettingsPages.includes(p) && known ? routes.projectSettings(slug, p, known.key) : routes.settings(slug, p));
  const label = groups.flatMap((g) => g.pages).find((p) => p.page === page)?.label ?? 'Settings';
  const Account = ACCOUNT.has(page) ? (accountPages as Record<string, ComponentType>)[page] : null;
  const Registered = !Account && workspace ? placeFor(`settings:${page}`) : null;

  return (
    <PlaceView title="Settings">
      <div className="set">
        <nav className="set-nav" aria-label="Settings">
          {groups.map((g) => (
            <div key={g.heading} className="set-group">
              <div className="set-heading">{g.heading}</div>
              {g.pages.map((p) => (
                <a
                  key={p.page}
                  href={address(p.page)}
                  className={`set-link${p.page === page ? ' on' : ''}`}
                  aria-current={p.page === page ? 'page' : undefined}
                  onClick={(e) => followInAppLink(e, address(p.page))}
                >
                  {p.label}
                </a>
              ))}
            </div>
          ))}
        </nav>
        <div className="set-page">
          <ScreenBoundary resetKey={page}>
            {Account ? (
              <Account />
            ) : Registered && workspace ? (
              <Registered workspace={workspace} project={project} view={null} page={page} label={label} />
            ) : waiting ? (
              <div className="place-blank"><h2 className="place-title">{waiting}</h2></div>
            ) : (
              <div className="place-blank">
                <h2 className="place-title">{label}</h2>
                {project && <p className="muted">{project.name}</p>}
              </div>
            )}
          </ScreenBoundary>
        </div>
      </div>
    </PlaceView>
  );
}
