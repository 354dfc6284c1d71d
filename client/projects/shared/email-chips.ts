// Rules for the "Emails" chips field: how typed or pasted text becomes addresses.

/** Typed text is split on white space, commas and semicolons. */
export function splitEmails(text: string): string[] {
  return text.split(/[\s,;]+/u).filter((part) => part !== '');
}

/** True when the text reads as an email address: an "@" that is not first, at most 254 characters, no white
 * space, and a part after the "@" with no other "@" that holds a dot and neither starts nor ends with one. */
export function isEmail(text: string): boolean {
  if (text.length > 254 || /\s/u.test(text)) return false;
  const at = text.indexOf('@');
  if (at <= 0) return false;
  const domain = text.slice(at + 1);
  if (domain.includes('@') || !domain.includes('.')) return false;
  return !domain.startsWith('.') && !domain.endsWith('.');
}

/** Adds each piece of the texts not already there; repeats are found without regard to case. */
export function addChips(chips: readonly string[], texts: readonly string[]): string[] {
  const next = [...chips];
  const seen = new Set(chips.map((chip) => chip.toLowerCase()));
  for (const text of texts) {
    for (const part of splitEmails(text)) {
      const key = part.toLowerCase();
      if (seen.has(key)) continue;
      seen.add(key);
      next.push(part);
    }
  }
  return next;
}

/** The chips without the last one (Backspace in an empty field). */
export function dropLastChip(chips: readonly string[]): string[] {
  return chips.slice(0, -1);
}

export function validEmails(chips: readonly string[]): string[] {
  return chips.filter(isEmail);
}

/** One line per chip that is not an address, in the order typed. */
export function invalidEmailLines(chips: readonly string[]): string[] {
  return chips.filter((chip) => !isEmail(chip)).map((chip) => `${chip} is not an email address.`);
}

/** True when the key ends the typed text as a chip. */
export function commitsChip(key: string): boolean {
  return key === 'Enter' || key === ',' || key === ' ';
}

/** True when pasted text holds a separator, so it is split into chips rather than typed. */
export function pasteMakesChips(text: string): boolean {
  return /[\s,;]/u.test(text);
}
