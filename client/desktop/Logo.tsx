// The product mark: a rounded square with a door-like arch.
export function Logo({ size = 20 }: { size?: number }) {
  return (
    <svg className="logo" width={size} height={size} viewBox="0 0 24 24" aria-hidden>
      <rect x="1" y="1" width="22" height="22" rx="6" fill="var(--acc, #6b7cff)" />
      <path d="M8 18V10a4 4 0 0 1 8 0v8" fill="none" stroke="#fff" strokeWidth="2.2" strokeLinecap="round" />
      <circle cx="13.6" cy="14" r="1.1" fill="#fff" />
    </svg>
  );
}
