// Settings: the navigation groups beside the chosen page. Account pages come from the account module.
import type { ComponentType } from 'react';
import { accountPages } from '../account/index.ts';
import type { Project } from '../api/types.ts';
import { prefs } from '../prefs/preferences.ts';
import { PlaceView } from './PlaceView.tsx';
import { onInAppClick } from './routing/navigate.ts';
import { paths, PROJECT_SETTINGS_PAGES, type SettingsPage } from './routing/route.ts';
import { settingsGroups, settingsLabel } from './settings-nav.ts';

const ACCOUNT: ReadonlySet<string> = new Set(['profile', 'passkeys', 'notifications', 'appearance', 'api']);

/** The project a project page works on: the route's key, else the last project, else the first non-personal, else the first. */
export function settingsProject(key: string | undefined, projects: readonly Project[]): Project | null {
  const live = projects.filter((p) => p.status !== 'draft');
  const byKey = (k: string | null | undefined) => (k ? live.find((p) => p.key === k) ?? null : null);
  return byKey(key) ?? byKey(prefs.lastProject()) ?? live.find((p) => !p.personal) ?? live[0] ?? null;
}

export function SettingsFrame({ slug, page, routeKey, projects }: { slug: string; page: SettingsPage; routeKey?: string; projects: readonly Project[] }) {
  const project = settingsProject(routeKey, projects);
  const groups = settingsGroups(project !== null);
  const address = (p: SettingsPage) =>
    PROJECT_SETTINGS_PAGES.has(p) && project ? `${paths.settings(slug, p)}/${encodeURIComponent(project.key)}` : paths.settings(slug, p);
  const label = settingsLabel(page);
  const Account = ACCOUNT.has(page) ? (accountPages as Record<string, ComponentType>)[page] : null;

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
                  onClick={(e) => onInAppClick(e, address(p.page))}
                >
                  {p.label}
                </a>
              ))}
            </div>
          ))}
        </nav>
        <div className="set-page">
          {Account ? (
            <Account />
          ) : PROJECT_SETTINGS_PAGES.has(page) && !project ? (
            <div className="place-blank"><h2 className="place-title">There is no project to keep secrets for yet</h2></div>
          ) : (
            <div className="place-blank">
              <h2 className="place-title">{label}</h2>
              {project && PROJECT_SETTINGS_PAGES.has(page) && <p className="muted">{project.name}</p>}
            </div>
          )}
        </div>
      </div>
    </PlaceView>
  );
}
