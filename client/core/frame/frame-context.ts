// What the frame shares with the views inside it.
import { createContext, useContext } from 'react';
import type { InboxAnswer, Me, Project, Workspace } from '../api/types.ts';
import type { Member } from './palette-items.ts';
import type { Route } from '../routes/route.ts';

export interface PanelDetails {
  /** Shown in the panel's switch; "Details" by default. */
  label?: string;
  title?: string;
  agentFirst?: boolean;
  content?: React.ReactNode;
}

export interface FrameApi {
  me: Me;
  workspace: Workspace;
  projects: Project[];
  members: Member[];
  route: Route;
  /** The route's project when it is loaded. */
  project: Project | null;
  /** The workspace inbox, once read. */
  inbox: InboxAnswer | null;
  inboxCount: number;
  /** Re-reads the projects and members; resolves once they are in. */
  reloadProjects(): Promise<void>;
  openPalette(): void;
  openShortcuts(): void;
  /** Puts the panel away or brings it back for this view. */
  togglePanel(): void;
  /** Hides the panel (or closes the overlay when folded). */
  hidePanel(): void;
  showDetails(): void;
  setPanelDetails(details: PanelDetails | null): void;
}

export const FrameContext = createContext<FrameApi | null>(null);

export function useFrame(): FrameApi {
  const frame = useContext(FrameContext);
  if (!frame) throw new Error('useFrame must be used inside the app frame');
  return frame;
}

/**
 * The inbox as last read: a new answer each time the stream reloads it. Apart from the frame's api so
 * that only the views that follow it are drawn again.
 */
export const FrameInboxContext = createContext<InboxAnswer | null>(null);

export function useFrameInbox(): InboxAnswer | null {
  return useContext(FrameInboxContext);
}
