// The person menu: Message, Make admin, Leave or Take off, with the reason when an offer cannot be used.
import { useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { notice } from '../../core/ui/notice.ts';
import { menuHeading, menuOffers, type MenuFacts } from './person-menu.ts';
import { presenceText } from './presence.ts';
import { Avatar } from './Avatar.tsx';
import { TakeOffDialog } from './TakeOffDialog.tsx';
import { messageOf, peopleChanged } from './use-people.ts';

export interface PersonMenuProps extends MenuFacts {
  anchor: HTMLElement;
  projectId: string;
  present: boolean | undefined;
  now: number;
  onMessage: () => void;
  onLeft: () => void;
  onClose: () => void;
}

export function makeAdmin(projectId: string, project: string, name: string, email: string): Promise<void> {
  return api.addProjectPerson(projectId, email, 'admin').then(
    () => {
      notice({ title: `${name} is an admin of ${project}` });
      peopleChanged();
    },
    (e: unknown) => notice({ tone: 'red', title: `${name} was not made an admin`, detail: messageOf(e, '') || undefined }),
  );
}

export function PersonMenu(props: PersonMenuProps) {
  const { anchor, person, project, workspace, projectId, onClose } = props;
  const [dialog, setDialog] = useState(false);
  const offers = menuOffers(props);
  const self = person.user.id === props.readerId;
  const entries: MenuEntry[] = offers.map((offer) => ({
    label: offer.label,
    note: offer.disabled,
    disabled: offer.disabled !== undefined,
    danger: offer.id === 'leave' || offer.id === 'take-off',
    run: () => {
      if (offer.id === 'message') {
        onClose();
        props.onMessage();
      } else if (offer.id === 'make-admin') {
        onClose();
        void makeAdmin(projectId, project.name, person.user.display_name, person.user.email);
      } else setDialog(true);
    },
  }));
  if (dialog) {
    return (
      <TakeOffDialog
        person={person}
        self={self}
        projectId={projectId}
        project={project.name}
        workspace={workspace}
        onDone={self ? props.onLeft : undefined}
        onClose={onClose}
      />
    );
  }
  return (
    <Menu
      anchor={anchor}
      label={`${person.user.display_name}: what you can do`}
      entries={entries}
      onClose={onClose}
      header={
        <div className="ppl-menu-head">
          <Avatar name={person.user.display_name} />
          <div>
            <div className="ppl-menu-name">{person.user.display_name}</div>
            <div className="ppl-menu-role">
              {menuHeading(person, project.name, workspace)} · {presenceText(props.present, person.away_since, props.now)}
            </div>
          </div>
        </div>
      }
    />
  );
}
