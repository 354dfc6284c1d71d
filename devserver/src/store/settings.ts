/** What the server was started with, as the domains need it. */
export interface ServerSettings {
  /** Whether the server "sends" mail (to the outbox). Without it people sign in with passwords. */
  sendsEmail: boolean;
  signUpOpen: boolean;
  /** Where links in mails point: the address that serves the client. */
  publicUrl: () => string;
}
