// Account settings: the "Your account" pages of the settings frame.
import type { ComponentType } from 'react';
import '../../assets/styles/account.css';
import { ApiPage } from './ApiPage';
import { AppearancePage } from './AppearancePage';
import { NotificationsPage } from './NotificationsPage';
import { PasskeysPage } from './PasskeysPage';
import { ProfilePage } from './ProfilePage';

export type AccountPage = 'profile' | 'passkeys' | 'notifications' | 'appearance' | 'api';

export const accountPages: Record<AccountPage, ComponentType> = {
  profile: ProfilePage,
  passkeys: PasskeysPage,
  notifications: NotificationsPage,
  appearance: AppearancePage,
  api: ApiPage,
};
