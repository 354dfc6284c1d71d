/** The last requests' method and path, for tests that check what the client asked. Never headers or queries. */
export class RequestLog {
  private entries: { method: string; path: string }[] = [];
  constructor(private readonly size = 200) {}

  add(method: string, path: string): void {
    this.entries.push({ method, path });
    if (this.entries.length > this.size) this.entries.splice(0, this.entries.length - this.size);
  }

  list(): { method: string; path: string }[] {
    return [...this.entries];
  }
}
