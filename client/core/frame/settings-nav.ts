// The settings navigation: groups of pages, in order, with their labels.
import type { SettingsPage } from './routing/route.ts';

export interface SettingsGroup {
  heading: string;
  pages: { page: SettingsPage; label: string }[];
}

export function settingsGroups(projectKnown: boolean): SettingsGroup[] {
  return [
    {
      heading: 'Your account',
      pages: [
        { page: 'profile', label: 'Profile' },
        { page: 'passkeys', label: 'Passkeys' },
        { page: 'notifications', label: 'Notifications' },
        { page: 'appearance', label: 'Appearance' },
        { page: 'api', label: 'API and MCP' },
      ],
    },
    {
      heading: 'This project',
      pages: [
        { page: 'general', label: 'General' },
        { page: 'environment', label: 'Environment' },
        { page: 'secrets', label: 'Secrets' },
        { page: 'connections', label: 'Connections' },
        { page: 'bots', label: 'Bots and routines' },
      ],
    },
    {
      heading: 'Workspace',
      pages: [
        { page: 'members', label: 'People' },
        { page: 'machines', label: 'Machines' },
        { page: 'agent-keys', label: 'Agent keys' },
        { page: 'billing', label: 'Billing' },
        ...(projectKnown ? [{ page: 'permissions' as const, label: 'Permissions' }] : []),
      ],
    },
  ];
}

export function settingsLabel(page: SettingsPage): string {
  for (const group of settingsGroups(true)) for (const p of group.pages) if (p.page === page) return p.label;
  return 'Settings';
}
