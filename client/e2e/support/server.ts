// Helpers for talking to the development server that the global set-up started.
export function serverUrl(): string {
  const url = process.env.DOVREL_E2E_URL;
  if (!url) throw new Error('DOVREL_E2E_URL is not set: run the tests through playwright test');
  return url;
}

export async function devRequests(): Promise<Array<{ method: string; path: string }>> {
  const answer = await fetch(`${serverUrl()}/dev/requests`);
  const body = (await answer.json()) as { requests: Array<{ method: string; path: string }> };
  return body.requests;
}
