// Keeps a fault in one part of the page to that part: what it draws is replaced by a fallback while
// the rest of the page goes on. Used around every screen and every drawn message.
import { Component, type ReactNode } from 'react';

export interface Failure {
  error: unknown;
  /** Draws the children again. */
  retry: () => void;
}

interface Props {
  fallback: (failure: Failure) => ReactNode;
  /** A new value (another address, another text) draws the children again. */
  resetKey?: unknown;
  children?: ReactNode;
}

interface State {
  failed: { error: unknown } | null;
  resetKey: unknown;
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { failed: null, resetKey: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { failed: { error } };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    if (Object.is(props.resetKey, state.resetKey)) return null;
    return { failed: null, resetKey: props.resetKey };
  }

  private readonly retry = () => this.setState({ failed: null });

  render(): ReactNode {
    if (this.state.failed) return this.props.fallback({ error: this.state.failed.error, retry: this.retry });
    return this.props.children;
  }
}
