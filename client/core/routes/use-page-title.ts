import { useEffect } from 'react';
import type { Route } from './route';
import { pageTitle, type TitleContext } from './title';

/** Keeps the browser's page title; inside the desktop shell the title bar is drawn by the page itself. */
export function usePageTitle(route: Route, context: TitleContext, insideShell: boolean): void {
  const title = pageTitle(route, context);
  useEffect(() => {
    if (!insideShell) document.title = title;
  }, [title, insideShell]);
}
