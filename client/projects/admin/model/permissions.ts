// The rules the server holds, as the Permissions page shows them (read only).
export type Allowed = 'yes' | 'no' | 'its owner';

export interface PermissionRule {
  rule: string;
  workspaceAdmin: Allowed;
  projectAdmin: Allowed;
  member: Allowed;
}

const row = (rule: string, workspaceAdmin: Allowed, projectAdmin: Allowed, member: Allowed): PermissionRule => ({ rule, workspaceAdmin, projectAdmin, member });

export const PERMISSION_RULES: readonly PermissionRule[] = [
  row('Open a project open to everyone', 'yes', 'yes', 'yes'),
  row('Create a project', 'yes', 'yes', 'yes'),
  row('Add people to the workspace', 'yes', 'no', 'no'),
  row('Add people to a project', 'yes', 'yes', 'no'),
  row('Add, change or delete a Prod secret', 'yes', 'no', 'no'),
  row('Approve a Prod secret with a passkey', 'yes', 'no', 'no'),
  row('Change Dev and Preview secrets', 'yes', 'yes', 'yes'),
  row('Add or remove a team machine', 'yes', 'no', 'no'),
  row('Delete a bot', 'yes', 'its owner', 'its owner'),
  row('See Billing', 'yes', 'no', 'no'),
];
