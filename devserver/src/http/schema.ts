import { badRequest } from './errors.ts';

// A small body checker: each field has a label used in the message, so a refusal reads well
// ("The name is missing.") and the handler receives a typed value or nothing changes.

export type Check<T> = (value: unknown, label: string) => T;
export type Infer<C> = C extends Check<infer T> ? T : never;

interface StringRules {
  min?: number;
  max?: number;
  trim?: boolean;
  pattern?: RegExp;
  patternMessage?: string;
  oneOf?: readonly string[];
}

export function text(rules: StringRules = {}): Check<string> {
  return (value, label) => {
    if (typeof value !== 'string') throw badRequest(`${label} must be text.`);
    const v = rules.trim === false ? value : value.trim();
    if (rules.min !== undefined && v.length < rules.min) {
      throw badRequest(rules.min <= 1 ? `${label} is empty.` : `${label} needs at least ${rules.min} characters.`);
    }
    if (rules.max !== undefined && v.length > rules.max) {
      throw badRequest(`${label} is too long: at most ${rules.max} characters.`);
    }
    if (rules.pattern && !rules.pattern.test(v)) throw badRequest(rules.patternMessage ?? `${label} is not valid.`);
    if (rules.oneOf && !rules.oneOf.includes(v)) {
      throw badRequest(`${label} must be one of ${rules.oneOf.map((o) => `“${o}”`).join(', ')}.`);
    }
    return v;
  };
}

export function bool(): Check<boolean> {
  return (value, label) => {
    if (typeof value !== 'boolean') throw badRequest(`${label} must be true or false.`);
    return value;
  };
}

export function int(rules: { min?: number; max?: number } = {}): Check<number> {
  return (value, label) => {
    if (typeof value !== 'number' || !Number.isSafeInteger(value)) throw badRequest(`${label} must be a whole number.`);
    if (rules.min !== undefined && value < rules.min) throw badRequest(`${label} must be at least ${rules.min}.`);
    if (rules.max !== undefined && value > rules.max) throw badRequest(`${label} must be at most ${rules.max}.`);
    return value;
  };
}

export function nullable<T>(check: Check<T>): Check<T | null> {
  return (value, label) => (value === null || value === undefined ? null : check(value, label));
}

/** A field that may be left out; null is not accepted unless the inner check accepts it. */
export function optional<T>(check: Check<T>): Check<T | undefined> & { optional: true } {
  const c = ((value: unknown, label: string) => (value === undefined ? undefined : check(value, label))) as Check<
    T | undefined
  > & { optional: true };
  c.optional = true;
  return c;
}

export function list<T>(item: Check<T>, rules: { max?: number } = {}): Check<T[]> {
  return (value, label) => {
    if (!Array.isArray(value)) throw badRequest(`${label} must be a list.`);
    if (rules.max !== undefined && value.length > rules.max) throw badRequest(`${label} has too many entries.`);
    return value.map((v, i) => item(v, `${label} (entry ${i + 1})`));
  };
}

type Fields = Record<string, Check<unknown> | [Check<unknown>, string]>;
type Shape<F extends Fields> = {
  [K in keyof F]: F[K] extends [Check<infer T>, string] ? T : F[K] extends Check<infer T> ? T : never;
};

/**
 * An object of named fields. Each entry is a check, or a check with the label to use in messages
 * (by default "The" + the field name with blanks for underscores). A field that is required and
 * missing reads "<Label> is missing."; unknown fields are ignored.
 */
export function object<F extends Fields>(fields: F): Check<Shape<F>> {
  return (value, label) => {
    if (typeof value !== 'object' || value === null || Array.isArray(value)) {
      throw badRequest(`${label} must be a JSON object.`);
    }
    const out: Record<string, unknown> = {};
    for (const [name, entry] of Object.entries(fields)) {
      const [check, fieldLabel] = Array.isArray(entry) ? entry : [entry, `The ${name.replace(/_/g, ' ')}`];
      const raw = (value as Record<string, unknown>)[name];
      if (raw === undefined && !(check as { optional?: boolean }).optional) {
        // A nullable field may be left out and counts as null.
        try {
          out[name] = check(undefined, fieldLabel);
          continue;
        } catch {
          throw badRequest(`${fieldLabel} is missing.`);
        }
      }
      out[name] = check(raw, fieldLabel);
    }
    return out as Shape<F>;
  };
}

// Email addresses: one "@", not first, at most 254 characters, no white space, a dot inside the domain.
export function email(): Check<string> {
  return (value, label) => {
    const v = text({ min: 1, max: 254 })(value, label);
    const at = v.indexOf('@');
    const domain = v.slice(at + 1);
    const ok =
      at > 0 &&
      v.indexOf('@', at + 1) === -1 &&
      !/\s/.test(v) &&
      domain.includes('.') &&
      !domain.startsWith('.') &&
      !domain.endsWith('.');
    if (!ok) throw badRequest(`“${v}” is not an email address.`);
    return v.toLowerCase();
  };
}
