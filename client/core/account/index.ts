import type { ComponentType } from "react";

export type AccountPage = "profile" | "passkeys" | "notifications" | "appearance" | "api";

function Pending() {
  return null;
}

// Filled in page by page; the settings frame routes to these by name.
export const accountPages: Record<AccountPage, ComponentType> = {
  profile: Pending,
  passkeys: Pending,
  notifications: Pending,
  appearance: Pending,
  api: Pending,
};
