// What the person menu offers the reader, and why an offer is shown disabled.
import { roleHeading } from './roles.ts';
import type { ProjectFacts, ProjectPerson } from './types.ts';

export type OfferId = 'message' | 'make-admin' | 'leave' | 'take-off';

export interface Offer {
  id: OfferId;
  label: string;
  /** The reason, shown as a footnote, when the offer is there but cannot be used. */
  disabled?: string;
}

export interface MenuFacts {
  person: ProjectPerson;
  readerId: string;
  mayManage: boolean;
  project: ProjectFacts;
  workspace: string;
  /** Everyone in the project, to count its admins. */
  people: readonly ProjectPerson[];
}

export const onlyAdmin = (person: ProjectPerson, people: readonly ProjectPerson[]) =>
  person.project_role === 'admin' && people.filter((p) => p.project_role === 'admin').length === 1;

export function menuOffers({ person, readerId, mayManage, project, workspace, people }: MenuFacts): Offer[] {
  const self = person.user.id === readerId;
  const offers: Offer[] = [];
  if (!self) offers.push({ id: 'message', label: 'Message' });
  if (!self && mayManage && !project.personal && person.project_role !== 'admin') {
    offers.push({ id: 'make-admin', label: `Make admin of ${project.name}` });
  }
  if (!project.open_to_workspace && !project.personal && person.project_role !== null && (self || mayManage)) {
    const offer: Offer = self ? { id: 'leave', label: `Leave ${project.name}` } : { id: 'take-off', label: `Take off ${project.name}` };
    if (person.workspace_role === 'admin') offer.disabled = `Admins of ${workspace} open every project`;
    else if (onlyAdmin(person, people)) {
      offer.disabled = `${self ? 'You are' : `${person.user.display_name} is`} its only admin. Make someone else an admin first.`;
    }
    offers.push(offer);
  }
  return offers;
}

export const menuHeading = (person: ProjectPerson, project: string, workspace: string) => roleHeading(person, project, workspace);
