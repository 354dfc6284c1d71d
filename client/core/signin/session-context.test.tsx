import { describe, expect, it } from 'vitest';
import { renderHook } from '@testing-library/react';
import { useSession } from './session-context.ts';

describe('useSession', () => {
  it('fails outside the provider with its own words', () => {
    expect(() => renderHook(() => useSession())).toThrow('useSession must be used inside SessionProvider');
  });
});
