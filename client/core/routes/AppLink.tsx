import type { AnchorHTMLAttributes, MouseEvent } from 'react';
import { followInAppLink } from './navigate';

export interface AppLinkProps extends Omit<AnchorHTMLAttributes<HTMLAnchorElement>, 'href'> {
  /** The address, made by one of the route builders. */
  to: string;
}

/** An in-app link: a real anchor (so a modified or middle click opens a tab) that moves inside the app. */
export function AppLink({ to, onClick, ...rest }: AppLinkProps) {
  const click = (event: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(event);
    followInAppLink(event, to);
  };
  return <a {...rest} href={to} onClick={click} />;
}
