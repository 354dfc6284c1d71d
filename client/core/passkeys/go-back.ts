// Leaves the page for the app's own address (a custom scheme the phone hands to the app).
export function goBack(address: string): void {
  location.assign(address);
}
