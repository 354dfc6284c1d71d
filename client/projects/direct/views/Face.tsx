import { avatarTint, initial } from '../../../core/format/index.ts';

/** A person's round initial on the tint of their name. */
export function Face({ name, size = 'md' }: { name: string; size?: 'md' | 'sm' | 'xs' }) {
  return (
    <span className={`av ${avatarTint(name)}${size === 'md' ? '' : ` ${size}`}`} aria-hidden>
      {initial(name)}
    </span>
  );
}
