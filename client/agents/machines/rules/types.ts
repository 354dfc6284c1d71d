// Machines and the agents found on them, as the client reads them.

export interface MachineAgent {
  /** A known id, or "x-" and a name for an agent added by command. */
  id: string;
  name: string;
  version: string | null;
  /** Added by command. */
  added: boolean;
  model: string | null;
  models: { value: string; name: string; description?: string }[];
  effort: string | null;
  efforts: { value: string; name: string; description?: string }[];
  commands: { name: string; description: string }[];
  sign_in?: string[];
}

export interface Machine {
  id: string;
  name: string;
  /** Null for a personal machine. */
  workspace_id: string | null;
  online: boolean;
  os: string | null;
  arch: string | null;
  cores?: number | null;
  memory_mb?: number | null;
  runner_version?: string | null;
  /** Null when the runner never connected. */
  last_seen_at: string | null;
  created_at: string;
  shares: string[];
  agents: MachineAgent[];
  slots: number;
  busy: number;
  labels: string[];
  /** The owner of a personal machine, where the server gives it. */
  owner?: { id: string; display_name: string } | null;
}

export type AgentCheck =
  | { result: 'answered'; name: string | null; version: string | null; images: boolean; files: boolean; load_session: boolean; sign_in: string[] }
  | { result: 'not_found'; program: string }
  | { result: 'no_answer'; seconds: number; last_line: string | null }
  | { result: 'failed'; message: string };

export interface JoinToken {
  token: string;
  /** The full join command to copy. */
  command: string;
  expires_at: string;
}

export interface MachineActivity {
  machines: { machine_id: string; runs: number; hours: { sessions: number; working: number; waiting: number }[] }[];
}
