import { describe, expect, it } from 'vitest';
import { render } from '@testing-library/react';
import { FullPage } from './SignInScreen.tsx';

describe('full page', () => {
  it('marks the sign-in screen as a deep drag region and other full pages not', () => {
    const signIn = render(<FullPage title="Sign in" auth>form</FullPage>);
    const outer = signIn.container.firstElementChild as HTMLElement;
    expect(outer).toHaveClass('auth');
    expect(outer).toHaveAttribute('data-drag-region', 'deep');
    signIn.unmount();

    const other = render(<FullPage title="Your name">form</FullPage>);
    const plain = other.container.firstElementChild as HTMLElement;
    expect(plain).not.toHaveClass('auth');
    expect(plain).not.toHaveAttribute('data-drag-region');
  });
});
