// Masks secret values in a command's output before it leaves the machine. Output comes in chunks,
// so the tail that could still be the start of a value is held back until the next chunk (or the
// end) shows whether it is. Besides the value as it is, its common encodings are masked: base64
// (plain and URL-safe, at every alignment inside a longer base64 text), percent-encoding, hex and
// a JSON string's escapes.

export const MASK = '***';

function base64Forms(value: string): string[] {
  const bytes = Buffer.from(value, 'utf8');
  const out: string[] = [];
  // Inside a longer base64 text the value may start at any of three byte offsets; the characters
  // that depend only on the value's own bytes are the ones to look for.
  for (let shift = 0; shift < 3; shift++) {
    const padded = Buffer.concat([Buffer.alloc(shift), bytes]);
    const text = padded.toString('base64').replace(/=+$/, '');
    const skip = shift === 0 ? 0 : Math.ceil((shift * 8) / 6);
    const total = padded.length * 8;
    const whole = Math.floor(total / 6);
    const core = text.slice(skip, whole);
    if (core.length >= 4) out.push(core, core.replace(/\+/g, '-').replace(/\//g, '_'));
  }
  return out;
}

/** Every form of a value that is masked. */
export function formsOf(value: string): string[] {
  if (value === '') return [];
  const forms = new Set<string>([value]);
  // Values with line breaks are also looked for line by line, as tools print them.
  for (const line of value.split(/\r?\n/)) if (line.length >= 4 && line !== value) forms.add(line);
  for (const b of base64Forms(value)) forms.add(b);
  forms.add(encodeURIComponent(value));
  const hex = Buffer.from(value, 'utf8').toString('hex');
  forms.add(hex);
  forms.add(hex.toUpperCase());
  forms.add(JSON.stringify(value).slice(1, -1));
  return [...forms].filter((f) => f.length > 0);
}

export interface Masker {
  /** Masked output that is safe to send now. */
  push(chunk: string): string;
  /** The rest, at the end of the output. */
  flush(): string;
}

/** A masker for one stream of output (keep one per stream: stdout and stderr are apart). */
export function createMasker(values: Iterable<string>): Masker {
  const forms = [...new Set([...values].flatMap(formsOf))].sort((a, b) => b.length - a.length);
  const longest = forms.reduce((n, f) => Math.max(n, f.length), 0);
  let carry = '';

  // Leftmost, then longest: the spans to mask in text.
  const spans = (text: string): [number, number][] => {
    const found: [number, number][] = [];
    let at = 0;
    while (at < text.length) {
      let best: [number, number] | null = null;
      for (const form of forms) {
        const i = text.indexOf(form, at);
        if (i < 0) continue;
        if (!best || i < best[0] || (i === best[0] && i + form.length > best[1])) best = [i, i + form.length];
      }
      if (!best) break;
      found.push(best);
      at = best[1];
    }
    return found;
  };

  const render = (text: string, found: [number, number][]): string => {
    let out = '';
    let at = 0;
    for (const [start, end] of found) {
      out += text.slice(at, start) + MASK;
      at = end;
    }
    return out + text.slice(at);
  };

  return {
    push(chunk: string): string {
      if (forms.length === 0) return chunk;
      const text = carry + chunk;
      const found = spans(text);
      // Anything that could be the start of a value not yet complete stays back.
      let cut = Math.max(0, text.length - (longest - 1));
      for (const [start, end] of found) if (start < cut && end > cut) cut = end;
      const sent = found.filter(([, end]) => end <= cut);
      carry = text.slice(cut);
      return render(text.slice(0, cut), sent);
    },
    flush(): string {
      const text = carry;
      carry = '';
      return render(text, spans(text));
    },
  };
}

/** Masks a whole text at once. */
export function maskAll(text: string, values: Iterable<string>): string {
  const masker = createMasker(values);
  return masker.push(text) + masker.flush();
}
