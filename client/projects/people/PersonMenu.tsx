// The person menu: Message, Make admin, Leave or Take off, with the reason when an offer cannot be used.
import { api } from '../../core/api/catalogue.ts';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { notice } from '../../core/ui/notice.ts';
import { menuHeading, menuOffers, type MenuFacts } from './person-menu.ts';
import { presenceText } from './presence.ts';
import { Avatar } from './Avatar.tsx';
import { messageOf, peopleChanged } from './use-people.ts';

export interface PersonMenuProps extends MenuFacts {
  anchor: HTMLElement;
  projectId: string;
  present: boolean | undefined;
  now: number;
  onMessage: () => void;
  /** Opens the "Leave" / "Take off" dialog, which outlives the menu. */
  onTakeOff: () => void;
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
  const offers = menuOffers(props);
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
      } else {
        onClose();
        props.onTakeOff();
      }
    },
  }));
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
