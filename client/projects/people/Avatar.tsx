// A round initial for a person; the colour follows the name so the same person always looks the same.
const HUES = [12, 38, 95, 160, 195, 225, 265, 310];

export function Avatar({ name, size = 24 }: { name: string; size?: number }) {
  let sum = 0;
  for (const ch of name) sum = (sum * 31 + ch.codePointAt(0)!) >>> 0;
  const hue = HUES[sum % HUES.length];
  return (
    <span
      className="ppl-avatar"
      aria-hidden
      style={{ width: size, height: size, fontSize: Math.round(size * 0.45), ['--hue' as string]: hue }}
    >
      {(name.trim()[0] ?? '?').toUpperCase()}
    </span>
  );
}
